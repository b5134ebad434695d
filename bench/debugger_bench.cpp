// The debugger's costs in the window, measured in-process on the offscreen platform
// (bench/debugger.sh runs it):
//
//   typing  commands are typed into the middle of a 5,000-line algorithm at a typist's pace
//           (KEYS keys, default 3000), with a pause every 20 keys that lets the live check
//           start; typing goes on while it runs. Every event the main thread handles is timed
//           (wall time, and the thread's CPU time, which leaves out waiting for a core on a
//           loaded machine): a key with the first paint after it, the check's hand-over and
//           result, and everything else. Median, 99th percentile and worst of each; OK when no
//           key (with its paint), hand-over or result took longer than 16 ms.
//   watch   F9 on bench/sum_loop.vlm, plain and with one watchpoint on the scalar s, the two
//           alternating: the median wall time of each and their ratio (OK at most 3).
//
// The waits between keys and for a run's end sleep in the event loop: a busy loop would take
// a core from the check or the run it measures.
//
// A benchmark, not a test: it prints figures and OK/FAIL, and exits 0 unless it broke.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_quiet_window.h"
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

// The CPU time of the calling thread: what it worked, without the time it waited for a core.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Every event the main thread handles at the outermost level, timed, while someone listens:
// whatever a key waits behind is one of these.
class TTimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Sorts an event before it is handled (its receiver may be gone afterwards) ...
    std::function<int(QObject *, QEvent *)> Classify;
    // ... and hears how long the handling of an event of that sort took.
    std::function<void(int, double, double)> OnHandled;

    bool notify(QObject *receiver, QEvent *event) override {
        if (FDepth > 0 || !OnHandled || !Classify) {
            const TDepth depth(FDepth);
            return QApplication::notify(receiver, event);
        }
        const int kind = Classify(receiver, event);
        const double cpu = ThreadCpuMs();
        QElapsedTimer clock;
        clock.start();
        bool result;
        {
            const TDepth depth(FDepth);
            result = QApplication::notify(receiver, event);
        }
        OnHandled(kind, clock.nsecsElapsed() / 1e6, ThreadCpuMs() - cpu);
        return result;
    }

private:
    struct TDepth {
        explicit TDepth(int &depth) : Depth(depth) { ++Depth; }
        ~TDepth() { --Depth; }
        int &Depth;
    };
    int FDepth = 0;
};

// Lets the event loop run for `milliseconds`, sleeping while there is nothing to do (a busy
// loop here would take a core from the check it measures).
void Wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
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

// Times in milliseconds: the wall time of each handling and the CPU time the thread spent in
// it (on a loaded machine the two part where the thread waited for a core).
struct TTimes {
    std::vector<double> Wall, Cpu;
    void Add(double wall, double cpu) {
        Wall.push_back(wall);
        Cpu.push_back(cpu);
    }
    static double At(std::vector<double> values, double share) {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
    }
    void Print(const char *name, bool goal) const {
        std::printf("  %-30s %6zu %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f", name, Wall.size(), At(Wall, 0.5),
                    At(Wall, 0.99), At(Wall, 1.0), At(Cpu, 0.5), At(Cpu, 0.99), At(Cpu, 1.0));
        if (goal && !Wall.empty())
            std::printf("  %s", At(Wall, 1.0) <= 16 ? "OK" : "FAIL");
        std::printf("\n");
    }
    double Worst() const { return At(Wall, 1.0); }
};

// One key as a user presses it: press and release, with the text it types.
void PressKey(QWidget *target, int key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

int Typing(TTimedApplication &app, int keyCount) {
    TfrmAlgorithms window;
    window.show();
    TfrmEditor *doc = window.ActiveEditor();
    TLiveCheck *live = window.AlgorithmsRun()->Debug()->LiveCheck;
    doc->SetLines(LongAlgorithm(5000));
    Wait(1500); // the first check of the whole text
    // Commands typed in the middle of the algorithm: on the way each line is an error (the
    // mark comes), at its end a command (the mark goes).
    const QStringList typed = {"s := s + 1;", "napiš(s, ' ');", "jestliže s > 100 pak s := 0;"};
    doc->SetCaret(2501, 1000);
    Wait(300); // the view scrolled there is drawn (and styled) before the first key

    enum { ekKey, ekPaint, ekHandOver, ekResult, ekOther };
    TTimes keys, keysInCheck, keyEvents, paints, handOvers, results, others;
    std::vector<double> checkTimes;
    // A key is handled when the user sees it: its events and the first paint after them.
    bool keyPending = false, inCheck = false;
    double keyWall = 0, keyCpu = 0;
    int otherType = 0;
    const char *otherClass = "";
    double worstOther = 0;
    QString worstOtherName;
    QElapsedTimer since;
    since.start();
    qint64 handedAt = -1;
    auto keyDone = [&](double wall, double cpu) {
        keyPending = false;
        keys.Add(wall, cpu);
        if (inCheck)
            keysInCheck.Add(wall, cpu);
    };
    app.Classify = [&](QObject *receiver, QEvent *event) -> int {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return ekKey;
        case QEvent::UpdateRequest:
        case QEvent::Paint:
        case QEvent::UpdateLater:
            return ekPaint;
        case QEvent::Timer:
            if (receiver->parent() == live)
                return ekHandOver;
            break;
        case QEvent::MetaCall:
            if (receiver == live)
                return ekResult;
            break;
        default:
            break;
        }
        otherType = int(event->type());
        otherClass = receiver->metaObject()->className();
        return ekOther;
    };
    app.OnHandled = [&](int kind, double wall, double cpu) {
        switch (kind) {
        case ekKey:
            keyWall += wall;
            keyCpu += cpu;
            break;
        case ekPaint:
            paints.Add(wall, cpu);
            if (keyPending)
                keyDone(keyWall + wall, keyCpu + cpu);
            break;
        case ekHandOver:
            handOvers.Add(wall, cpu);
            handedAt = since.nsecsElapsed();
            break;
        case ekResult:
            results.Add(wall, cpu);
            if (handedAt >= 0)
                checkTimes.push_back((since.nsecsElapsed() - handedAt) / 1e6 - wall);
            handedAt = -1;
            break;
        default:
            others.Add(wall, cpu);
            if (wall > worstOther) {
                worstOther = wall;
                worstOtherName = QString("event type %1 to %2").arg(otherType).arg(otherClass);
            }
        }
    };

    const int checksBefore = live->ChecksDone();
    QRandomGenerator random(25);
    int line = 0, column = 0, sinceEnter = 0;
    for (int n = 0; n < keyCount; ++n) {
        const QString &command = typed[line % typed.size()];
        int key = 0;
        QString text;
        if (column == command.size()) {
            key = Qt::Key_Return;
            text = "\r";
            ++line;
            column = 0;
            sinceEnter = 0;
        } else if (sinceEnter == 7 && line % 4 == 1) {
            text = "x"; // a typo, taken back at the next key
            ++sinceEnter;
        } else if (sinceEnter == 8 && line % 4 == 1) {
            key = Qt::Key_Backspace;
            ++sinceEnter;
        } else {
            text = command.at(column++);
            ++sinceEnter;
        }
        if (keyPending) // no paint came after the last key
            keyDone(keyWall, keyCpu);
        inCheck = live->Checking();
        keyWall = keyCpu = 0;
        PressKey(doc->sedEditor, key, text);
        keyEvents.Add(keyWall, keyCpu);
        keyPending = true;
        if (n % 20 == 19) {
            // A pause that lets a check start; every other time typing goes on while it runs,
            // else after its result (so marks come and go).
            QElapsedTimer pause;
            pause.start();
            while (!live->Checking() && pause.elapsed() < 2000)
                Wait(1);
            if (n % 40 == 39) {
                while (live->Checking() && pause.elapsed() < 5000)
                    Wait(5);
                Wait(50);
            }
            Wait(int(random.bounded(30)));
        } else {
            Wait(40 + int(random.bounded(60))); // a typist's pace
        }
    }
    Wait(1500);
    app.OnHandled = nullptr;
    app.Classify = nullptr;
    if (keyPending)
        keyDone(keyWall, keyCpu);

    const int checks = live->ChecksDone() - checksBefore;
    std::printf("typing: %d keys into a %d-line algorithm, %d checks reported, %zu keys while a check "
                "ran;\nthe main thread's handling of each, in ms (wall time, and the CPU time of the "
                "main thread):\n",
                keyCount, doc->sedEditor->lines(), checks, keysInCheck.Wall.size());
    std::printf("  %-30s %6s %8s %8s %8s %8s %8s %8s\n", "", "count", "median", "99%", "worst", "CPU med",
                "CPU 99%", "CPU max");
    keys.Print("a key with its paint", true);
    keysInCheck.Print("  the same, while a check ran", true);
    keyEvents.Print("a key's events alone", false);
    paints.Print("every paint", false);
    handOvers.Print("a check's hand-over", true);
    results.Print("a check's result", true);
    others.Print("any other event", false);
    std::printf("  (the longest other: %s)\n", qPrintable(worstOtherName));
    std::printf("a check on its thread: median %.1f ms, worst %.1f ms\n", TTimes::At(checkTimes, 0.5),
                TTimes::At(checkTimes, 1.0));
    const bool ok = checks > 0 && !keysInCheck.Wall.empty() && keys.Worst() <= 16 &&
                    handOvers.Worst() <= 16 && results.Worst() <= 16;
    std::printf("typing: %s\n", ok ? "OK" : "FAIL");
    return 0;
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
    TWatchPanel &watches = *window.AlgorithmsRun()->Debug()->Watches;
    std::vector<double> plain, watched;
    for (int i = 0; i < runs; ++i) {
        plain.push_back(TimedRun(window));
        // Never true (s is a number): evaluated after every command, never pausing.
        watches.AddWatch("s", wsWhenTrue);
        watched.push_back(TimedRun(window));
        watches.RemoveWatch(0);
        if (window.AlgorithmsRun()->Panels()->memOutput->toPlainText() != "500000500000") {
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
    UsePrivateHome(home);
    TTimedApplication app(argc, argv);
    TPrompterDouble prompter;
    SetPrompter(&prompter);
    const QStringList args = app.arguments();
    const QString what = args.value(1, "all");
    const QString benchDir = args.value(2, QString::fromUtf8(VELMORA_BENCH_DIR));
    const int runs = args.value(3, "3").toInt();
    const int keys = args.value(4, "3000").toInt();
    int result = 0;
    if (what == "all" || what == "typing")
        result |= Typing(app, keys > 0 ? keys : 3000);
    if (what == "all" || what == "watch")
        result |= Watch(benchDir, runs > 0 ? runs : 3);
    SetPrompter(nullptr);
    return result;
}
