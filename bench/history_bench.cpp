// The cost of a run's history in the window, measured in-process on the offscreen platform
// (bench/history.sh runs it):
//
//   F9 on each of the six bench/*.vlm with the trace table panel closed (every run records, so
//   the panel opened afterwards shows it) and with it open (the panel fills live), the two
//   alternating: the median wall time of each and their ratio (OK at most 2); that the closed
//   runs recorded too; the changes the open run recorded and whether it reached the bound.
//   Then the memory: the process's resident size before and after an open run that reaches
//   the bound of 1,000,000 changes (OK when it grows by less than 200 MB), with the panel in
//   each layout.
//
// A benchmark, not a test: it prints figures and OK/FAIL, and exits 0 unless it broke.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_quiet_window.h"
#include "fm_Trace.h"
#include "frm_Algorithms.h"
#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "unt_Prompts.h"
#include "unt_SettingsFile.h"

namespace {

double TimedRun(TfrmAlgorithms &window) {
    TAlgorithmsRun &run = *window.AlgorithmsRun();
    QElapsedTimer clock;
    clock.start();
    window.UpdateActions();
    window.Action("actRun")->trigger();
    while (run.Controller().Status() != rsIdle || run.ShownStatus() != rsIdle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return clock.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// VmRSS or VmHWM of this process in MiB.
double Memory(const char *what) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(what))
            return line.mid(int(qstrlen(what))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

bool Load(TfrmAlgorithms &window, const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(fileName));
        return false;
    }
    window.ActiveEditor()->SetLines(QString::fromUtf8(file.readAll()).split('\n'));
    return true;
}

void SetPanel(TAlgorithmsHistory &history, bool open) {
    history.dcpTrace->setVisible(open);
    if (open)
        history.dcpTrace->raise();
    QCoreApplication::processEvents();
}

int Speed(const QString &benchDir, int runs) {
    const char *const names[] = {"bubble_sort", "matrix2d", "nested_loops",
                                 "sieve",       "sum_loop", "text_concat"};
    std::printf("F9 with the panel closed, with only the timeline shown (recording), with the panel open;\n"
                "median of %d, the three alternating\n",
                runs);
    std::printf("%-12s %9s %10s %9s %6s %10s %9s  %s\n", "benchmark", "closed s", "timeline s", "open s",
                "ratio", "recorded", "bound", "check");
    for (const char *name : names) {
        TfrmAlgorithms window;
        window.resize(1200, 800);
        window.show();
        TAlgorithmsHistory &history = *window.AlgorithmsHistory();
        if (!Load(window, benchDir + "/" + name + ".vlm"))
            return 2;
        std::vector<double> closed, timeline, open;
        bool closedRecorded = true;
        size_t recorded = 0;
        bool bound = false;
        for (int i = 0; i < runs; ++i) {
            // Closed, the run records all the same.
            SetPanel(history, false);
            closed.push_back(TimedRun(window));
            closedRecorded = closedRecorded && history.RecordedHistory() && history.History().Count() > 0;
            // Recording without the panel: the recorder's own share of the cost.
            history.actViewTimeline->trigger();
            timeline.push_back(TimedRun(window));
            history.actViewTimeline->trigger();
            SetPanel(history, true);
            open.push_back(TimedRun(window));
            recorded = history.History().Count();
            bound = history.History().Truncated();
        }
        const double a = Median(closed), t = Median(timeline), b = Median(open);
        std::printf("%-12s %9.3f %10.3f %9.3f %6.2f %10zu %9s  %s open <= 2 x closed; %s closed run records "
                    "too\n",
                    name, a, t, b, b / a, recorded, bound ? "reached" : "-", b <= 2 * a ? "OK" : "FAIL",
                    closedRecorded ? "OK" : "FAIL");
        std::fflush(stdout);
    }
    return 0;
}

int MemoryAtTheBound(const QString &benchDir) {
    std::printf("\nMemory: an open run of sum_loop reaching the bound (2,000,000 changes asked)\n");
    for (int layout = 0; layout < 2; ++layout) {
        TfrmAlgorithms window;
        window.resize(1200, 800);
        window.show();
        TAlgorithmsHistory &history = *window.AlgorithmsHistory();
        if (!Load(window, benchDir + "/sum_loop.vlm"))
            return 2;
        history.Trace->cbxTraceLayout->setCurrentIndex(layout);
        SetPanel(history, false);
        TimedRun(window); // the window's own first-run growth, not the history's
        SetPanel(history, true);
        QCoreApplication::processEvents();
        const double before = Memory("VmRSS:");
        const double seconds = TimedRun(window);
        QCoreApplication::processEvents();
        const double after = Memory("VmRSS:");
        std::printf(
            "%-18s %zu changes, bound %s, rows %d, run %.3f s, RSS %.0f -> %.0f MiB (growth %.0f MiB), "
            "peak %.0f MiB  %s growth < 200 MB\n",
            layout == 0 ? "row per change:" : "desk check:", history.History().Count(),
            history.History().Truncated() ? "reached" : "NOT reached", history.Trace->Model->rowCount(),
            seconds, before, after, after - before, Memory("VmHWM:"),
            (after - before) * 1.048576 < 200 ? "OK" : "FAIL");
        std::fflush(stdout);
    }
    return 0;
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
    const QString what = args.value(1, "all");
    const QString benchDir = args.value(2, QString::fromUtf8(VELMORA_BENCH_DIR));
    const int runs = std::max(1, args.value(3, "3").toInt());
    int result = 0;
    if (what == "all" || what == "speed")
        result |= Speed(benchDir, runs);
    if (what == "all" || what == "memory")
        result |= MemoryAtTheBound(benchDir);
    SetPrompter(nullptr);
    return result;
}
