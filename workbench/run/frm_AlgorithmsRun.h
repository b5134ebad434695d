#pragma once
// The run side of the main window: the check, run, step and stop commands, what the run's
// owner (TRunController) announces turned into what the run panels, the status bar and the
// active document show, the locking of the other documents while a run goes on.
//
// The owner holds the run: its phase, the main-thread hand-over, the display queue (whose
// batches are applied here, a few tens of times a second, so a fast loop runs at the
// engine's speed), the stop-mark snapshot, the case run, the speed and run to cursor. This
// class only calls its steps and listens to its signals.

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "unt_RunController.h"
#include "vlm_Algorithm.h"

class QAction;
class TAlgorithmsDebug;
class TWindowHost;
class TfrmEditor;
class TMainThreadHook;
class TRunPanels;
class TRunProbe;
class TValueTexts;
class QWidget;

// Shows the message of a command that failed (core texts are Windows-1250, ours UTF-8).
void ShowCommandFailure(QWidget *window, const std::string &what);

class TAlgorithmsRun : public QObject {
    Q_OBJECT
public:
    using enum TRunEnd;

    explicit TAlgorithmsRun(TWindowHost &window);
    ~TAlgorithmsRun() override;

    TRunPanels *Panels() const { return FPanels; }
    // The owner of the run: its steps and signals.
    TRunController &Controller() const { return *FController; }
    // Run to cursor, watches, the animated run and the live check.
    TAlgorithmsDebug *Debug() const { return FDebug; }

    // "Remove all stop marks" of the active document (the Run menu).
    QAction *actClearBreakPoints = nullptr;

    void actCompileExecute();
    void actRunExecute();
    void actStepOverExecute();
    void actStopExecute();
    void actClearBreakPointsExecute();

    // The status the window shows and the status events so far: the controller's (which
    // answers what the commands see, a run just started counting as running).
    TRunStatus ShownStatus() const { return FController->ShownStatus(); }
    int StatusEvents() const { return FController->StatusEvents(); }

    // How the last run (not a check) ended, and the status bar's text for it.
    TRunEnd LastRunEnd() const { return FController->LastRunEnd(); }
    static QString RunEndText(TRunEnd end);
    // Around a language switch: the words of the last run's end while the status bar shows
    // them (a reason may follow), then the same place in the new language's words.
    QString ShownRunEnd() const;
    void RetranslateRunEnd(const QString &shown);

    // Closing: stops the run and makes every later delivery of an event return at once.
    void Shutdown();

    // Applies what the display queue holds now (the batch timer does it during a run).
    void ApplyDisplayEvents() { FController->ApplyDisplayEvents(); }
    void SetDisplaySlice(int milliseconds, size_t events) {
        FController->SetDisplaySlice(milliseconds, events);
    }

signals:
    // A check of `editor`'s text ended, well or not (the component holds its commands).
    void CheckEnded(TfrmEditor *editor);

private:
    // The error line's wording in the language the pass started in, as its error texts are: a
    // language switched during a pause does not mix two languages in one line.
    QString FErrorTemplate;
    void ClearRunPanels();
    void ShowCheckError(const std::string &msg, int errorCode, int line, int row);
    bool AskValue(const std::string &name, Value &value);
    void ShowPause(int line, TPauseReason reason, int column);
    void PassStarted();
    void PhaseChanged(TRunPhase phase, TRunPhase previous);
    void ShowEnd(TRunEnd end, bool check);
    void ApplyDisplaySlice(const std::vector<TDisplayEvent> &events, size_t begin, size_t end);
    void LockDocuments(TRunStatus status);
    TfrmEditor *ActiveEditor() const;
    // Runs a command; an exception is shown in a message box instead of escaping.
    template <class F> void Guarded(F &&command);

    TWindowHost &W;
    TAlgorithm &Alg;
    TRunController *FController = nullptr;
    TRunPanels *FPanels = nullptr;
    TRunProbe *FProbe = nullptr; // only for the window benchmark
    TAlgorithmsDebug *FDebug = nullptr;
    std::unique_ptr<TValueTexts> FValueTexts; // of the numbers the panels showed lately
};
