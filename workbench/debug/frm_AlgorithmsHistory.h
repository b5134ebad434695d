#pragma once
// The history of a run in the main window: the trace table panel dcpTrace and the timeline,
// which shows a paused or finished run as it was after any recorded step (the editor's line
// and command, the variables grid, the array tables, the output's lines and the watches'
// values), replayed from the history without running anything again.
//
// Every run records (its cost is bounded, bench/README.md), so the trace panel or the
// timeline bar (View menu; the bar's choice is kept with the user's preferences) opened after
// a run shows that run. The history keeps the text and name of the document it was recorded
// on: after an edit the trace panel says that its line numbers are those of that text, and
// the run report prints it.
//
// Element names (language-file keys, section "frmAlgorithms"): the actions actViewTrace,
// actViewTimeline, actStepBack (Shift+F8) and actStepForward (Shift+F7), the dock dcpTrace with the panel's
// elements (fm_Trace.h), the toolbar tlbTimeline with the slider sldTimeline and the label lblTimelineStep.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "unt_ArrayModel.h"
#include "vlm_RunHistory.h"

class QAction;
class QDockWidget;
class QLabel;
class QSlider;
class QTimer;
class QToolBar;
class TAlgorithmsRun;
class TfmTrace;
class TWindowHost;
class TfrmEditor;

class TAlgorithmsHistory : public QObject {
    Q_OBJECT
public:
    TAlgorithmsHistory(TWindowHost &window, TAlgorithmsRun &run);

    QAction *actViewTrace = nullptr;
    QAction *actViewTimeline = nullptr;
    QAction *actStepBack = nullptr;
    QAction *actStepForward = nullptr;
    QDockWidget *dcpTrace = nullptr;
    TfmTrace *Trace = nullptr;
    QToolBar *tlbTimeline = nullptr;
    QSlider *sldTimeline = nullptr;
    QLabel *lblTimelineStep = nullptr;

    const TRunHistory &History() const { return *FHistory; }
    // The history of the last run, or null when that run recorded nothing.
    const TRunHistory *RecordedHistory() const { return FRecorded ? FHistory.get() : nullptr; }
    // The document's lines and name as the recorded run had them (empty without a record).
    const QStringList &RecordedSource() const { return FRecordedSource; }
    const QString &RecordedName() const { return FRecordedName; }
    // A history of another bound (tests reach the bound with small runs); only between runs.
    void SetBound(size_t changes, size_t bytes = TRunHistory::DefaultByteBound);
    // Whether someone may look at the history: the trace panel is open or the timeline shown.
    bool InUse() const;
    // Why Shift+F8 has nothing to show (no run recorded, another document, an edit since...).
    QString NothingToShowReason() const;

    // The timeline. The present is the state the run really has; Shift+F8 goes one step back
    // from it (or from the step shown), GoToStep to any recorded step (0: before the first
    // command), ReturnToPresent back to the run as it is.
    bool ShowingHistory() const { return FShowing; }
    uint64_t ShownStep() const { return FStep; }
    void StepBack();
    // Shift+F7: one step later while the timeline shows the past (to the present at its end).
    void StepForward();
    void GoToStep(uint64_t step);
    void ReturnToPresent();

    void Retranslate();
    // Shows the timeline and the trace table's layout as ViewPreferences() holds them (the
    // settings file was read).
    void ShowViewPreferences();
    // The timeline follows the run's phase: a pause is shown before its status arrives, and
    // the bar follows when the status does. Called with the window's enabling.
    void SyncTimeline();

private:
    void CreateActions();
    void SetTimelineShown(bool shown);
    void UpdateRecording();
    void RefreshTrace();
    void UpdateTimeline();
    void RunGoingOn();
    void Paused();
    void PassFinished();
    void DocumentChanged();
    void ExportTrace();
    bool Browsable() const;
    uint64_t PresentPosition() const;

    // Everything the timeline changes in the window, kept to put the present back.
    struct TPresent {
        QStringList Values;                               // the variables grid's values, by row
        std::map<QString, std::vector<TArrayCell>> Cells; // every cell of each table, by its name
        int Line = -1, Column = 0;                        // the paused command
        bool ReadOnly = false;
        QString VariablesTitle, ArraysTitle, OutputTitle, WatchesTitle;
    };
    void TakePresent();
    // The one place that shows a state in the run panels and the editor.
    void ShowState(const THistoryState &state);
    // The watches as they read at that state.
    void ShowWatches(const THistoryState &state);
    void MarkAsHistory(bool on);

    TWindowHost &W;
    TAlgorithmsRun &Run;
    std::unique_ptr<TRunHistory> FHistory;
    bool FRecorded = false; // the last pass recorded into FHistory
    bool FUsable = false;   // and its document was not edited since
    bool FShowing = false;
    uint64_t FStep = 0;
    bool FMovingSlider = false;
    TPresent FPresent;
    QPointer<TfrmEditor> FRunEditor;
    QStringList FRecordedSource;
    QString FRecordedName;
    QTimer *FSliderTimer = nullptr;
};
