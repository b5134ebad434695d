// The debugger's costs in the window, measured in-process on the offscreen platform
// (bench/debugger.sh runs it):
//
//   typing  a 5,000-line algorithm is typed into at a student's pace, with pauses long enough
//           for the live check to start, so checks run while the next keys come: the longest
//           handling of one key on the main thread (OK at most 16 ms), the longest any timer of
//           the main thread was kept waiting, and how many checks reported;
//   watch   F9 on bench/sum_loop.vlm, plain and with one watchpoint on the scalar s, the two
//           alternating: the median wall time of each and their ratio (OK at most 3).
//
// A benchmark, not a test: it prints figures and OK/FAIL, and exits 0 unless it broke.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "frm_WatchPanel.h"
#include "unt_LiveCheck.h"
#include "unt_Prompts.h"
#include "unt_SettingsFile.h"

namespace {

class TQuietPrompter : public TPrompter {
public:
    int ExecFirstRun(QDialog *) override { return 1; }
};

void Spin(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

QStringList LongAlgorithm(int lines) {
    QStringList text = {"začátek", "  s := 0;"};
    for (int i = 0; text.size() < lines - 1; ++i) {
        text << QString("  pro i%1 od 1 do 3 opakuj").arg(i);
        text << QString("    jestliže s mod 7 = %1 pak s := s + i%2 * 2 jinak napiš(s, ' ', i%2);")
                    .arg(i % 7)
                    .arg(i);
    }
    text << "konec";
    return text;
}

int Typing() {
    TfrmAlgorithms window;
    window.show();
    TfrmEditor *doc = window.ActiveEditor();
    TAlgorithmsDebug *debug = window.AlgorithmsRun->Debug();
    doc->SetLines(LongAlgorithm(5000));
    Spin(1500); // the first check of the whole text
    // A lateness probe: a 5 ms timer, and how late it came at worst.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worstLate = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worstLate = std::max(worstLate, now - last - 5);
        last = now;
    });
    const int checksBefore = debug->LiveCheck->ChecksDone();
    double worstKey = 0;
    std::vector<double> keys;
    QRandomGenerator random(25);
    doc->SetCaret(2500, 5);
    last = clock.elapsed();
    probe.start();
    for (int n = 0; n < 400; ++n) {
        const QString text = n % 11 == 10 ? QString(" ") : QString(QChar('a' + n % 26));
        QElapsedTimer key;
        key.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
        QApplication::sendEvent(doc->sedEditor, &press);
        QApplication::sendEvent(doc->sedEditor, &release);
        const double ms = key.nsecsElapsed() / 1e6;
        keys.push_back(ms);
        worstKey = std::max(worstKey, ms);
        // Mostly a typist's pace; every so often a pause that lets a check start, so the
        // next keys come while it runs.
        Spin(n % 20 == 19 ? 520 + int(random.bounded(200)) : 40 + int(random.bounded(60)));
    }
    probe.stop();
    std::sort(keys.begin(), keys.end());
    const int checks = debug->LiveCheck->ChecksDone() - checksBefore;
    std::printf("typing: 400 keys into %d lines, %d checks reported; key handling median %.2f ms, "
                "worst %.2f ms; worst timer lateness %lld ms  %s\n",
                doc->sedEditor->lines(), checks, keys[keys.size() / 2], worstKey,
                static_cast<long long>(worstLate), worstKey <= 16 && checks > 0 ? "OK" : "FAIL");
    return 0;
}

double TimedRun(TfrmAlgorithms &window) {
    TAlgorithmsRun &run = *window.AlgorithmsRun;
    QElapsedTimer clock;
    clock.start();
    window.UpdateActions();
    window.actRun->trigger();
    while (run.EffectiveStatus() != rsIdle || run.ShownStatus() != rsIdle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return clock.nsecsElapsed() / 1e9;
}

int Watch(const QString &benchDir, int runs) {
    QFile file(benchDir + "/sum_loop.vlm");
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 2;
    }
    TfrmAlgorithms window;
    window.show();
    TfrmEditor *doc = window.ActiveEditor();
    doc->SetLines(QString::fromUtf8(file.readAll()).split('\n'));
    TWatchPanel &watches = *window.AlgorithmsRun->Debug()->Watches;
    std::vector<double> plain, watched;
    for (int i = 0; i < runs; ++i) {
        plain.push_back(TimedRun(window));
        // Never true (s is a number): evaluated after every command, never pausing.
        watches.AddWatch("s", wsWhenTrue);
        watched.push_back(TimedRun(window));
        watches.RemoveWatch(0);
        if (window.AlgorithmsRun->Panels()->memOutput->toPlainText() != "500000500000") {
            std::fprintf(stderr, "wrong output\n");
            return 2;
        }
    }
    std::sort(plain.begin(), plain.end());
    std::sort(watched.begin(), watched.end());
    const double a = plain[plain.size() / 2], b = watched[watched.size() / 2];
    std::printf("watch: F9 on sum_loop, median of %d: plain %.3f s, with a watchpoint on s %.3f s, "
                "ratio %.2f  %s\n",
                runs, a, b, b / a, b <= 3 * a ? "OK" : "FAIL");
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        QDir().mkpath(home.filePath(name));
        qputenv(name, QFile::encodeName(home.filePath(name)));
    }
    SetSettingsFileName(home.filePath("settings.dat"));
    QApplication app(argc, argv);
    TQuietPrompter prompter;
    SetPrompter(&prompter);
    const QStringList args = app.arguments();
    const QString what = args.value(1, "all");
    const QString benchDir = args.value(2, QString::fromUtf8(VELMORA_BENCH_DIR));
    const int runs = args.value(3, "3").toInt();
    int result = 0;
    if (what == "all" || what == "typing")
        result |= Typing();
    if (what == "all" || what == "watch")
        result |= Watch(benchDir, runs > 0 ? runs : 3);
    SetPrompter(nullptr);
    return result;
}
