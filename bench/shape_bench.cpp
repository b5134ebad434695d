// What the shape panel costs a run at full speed, measured in-process on the offscreen
// platform (bench/shape.sh runs it): F9 on bench/bubble_sort.vlm with the panel closed and
// with it open (its picture drawn from a check first), RUNS times each, each first in turn;
// the median wall time of each and their ratio, OK when the open panel makes the run at most
// 5 % slower. A benchmark, not a test: it prints figures and OK/FAIL, and exits 0 unless it
// broke.
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_quiet_window.h"
#include "frm_Algorithms.h"
#include "frm_AlgorithmsRun.h"
#include "frm_AlgorithmsShape.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"

namespace {

void Wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double TimedRun(TfrmAlgorithms &window) {
    TAlgorithmsRun &run = *window.AlgorithmsRun();
    QElapsedTimer clock;
    clock.start();
    window.UpdateActions();
    window.Action("actRun")->trigger();
    while (run.Controller().Status() != rsIdle || run.ShownStatus() != rsIdle)
        Wait(5);
    return clock.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    UsePrivateHome(home);
    QApplication app(argc, argv);
    TPrompterDouble prompter;
    SetPrompter(&prompter);
    const QStringList args = app.arguments();
    const QString benchDir = args.value(1, QString::fromUtf8(VELMORA_BENCH_DIR));
    const int runs = std::max(1, args.value(2, "5").toInt());
    QFile file(benchDir + "/bubble_sort.vlm"), expected(benchDir + "/bubble_sort.expected");
    if (!file.open(QIODevice::ReadOnly) || !expected.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 2;
    }
    const QString output = QString::fromUtf8(expected.readAll()).trimmed();
    int result = 0;
    {
        TfrmAlgorithms window;
        window.resize(1280, 800);
        window.show();
        TfrmEditor *doc = window.ActiveEditor();
        doc->SetLines(QString::fromUtf8(file.readAll()).split('\n'));
        TAlgorithmsShape &shape = *window.AlgorithmsShape();
        window.UpdateActions();
        window.Action("actCompile")->trigger();
        std::vector<double> closed, open;
        for (int i = 0; i < runs; ++i) {
            // Each first and second in turn: a machine whose load drifts favours neither.
            for (const bool panelOpen : {i % 2 == 1, i % 2 == 0}) {
                shape.dcpShape->setVisible(panelOpen);
                (panelOpen ? open : closed).push_back(TimedRun(window));
            }
            if (window.AlgorithmsRun()->Panels()->memOutput->toPlainText().trimmed() != output) {
                std::fprintf(stderr, "wrong output\n");
                result = 2;
                break;
            }
        }
        if (shape.Shape->Drawing().Shapes.empty()) {
            std::fprintf(stderr, "the panel drew nothing\n");
            result = 2;
        }
        if (result == 0) {
            const double a = Median(closed), b = Median(open);
            std::printf(
                "shape: F9 on bubble_sort, median of %d: panel closed %.3f s, open (%zu shapes) %.3f s, "
                "ratio %.3f  %s\n",
                runs, a, shape.Shape->Drawing().Shapes.size(), b, b / a, b <= 1.05 * a ? "OK" : "FAIL");
        }
    }
    SetPrompter(nullptr);
    return result;
}
