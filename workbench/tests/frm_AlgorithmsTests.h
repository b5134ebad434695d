#pragma once
// The test cases side of the main window: "Run tests" runs the cases of the active
// document's case file (NAME.tests beside NAME.vlm) on a thread of its own, one after another,
// each with a component of its own, so the window goes on answering and its own run is not
// touched; every result goes into the test cases panel as soon as it is known. Double-clicking
// a case starts a run of it in the window (a case run of TRunController) that pauses where the
// case first went wrong.
//
// Element names: the actions actRunTests and actViewTests, the dock dcpTests holding the
// panel (fm_TestCases.h).

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "vlm_CaseRunner.h"
#include "vlm_TestCases.h"

class QAction;
class QDockWidget;
class TAlgorithmsRun;
class TfmTestCases;
class TWindowHost;
class TfrmEditor;

class TAlgorithmsTests : public QObject {
    Q_OBJECT
public:
    TAlgorithmsTests(TWindowHost &window, TAlgorithmsRun &run);
    ~TAlgorithmsTests() override;

    QAction *actRunTests = nullptr;
    QAction *actViewTests = nullptr;
    QDockWidget *dcpTests = nullptr;
    TfmTestCases *Panel = nullptr;

    // The case file of a document: NAME.tests beside its file (or beside the example it was
    // copied from); empty for a document with neither.
    static QString CasesFileOf(const TfrmEditor *editor);

    void actRunTestsExecute();
    // Where the run of a case pauses: where it first went wrong (none for a passed case), or
    // also before the first command of a passed case, ready to step.
    enum TDebugPause { dpWhereWrong, dpReadyToStep };
    // The run of the case in the panel's row (see the class comment). A row whose result was
    // judged on another text than the document's now runs the cases again first.
    void DebugCase(int row, TDebugPause pause = dpWhereWrong);
    // The cases of `casesFile` on `editor`'s document (a submission of a class, whose case
    // file need not lie beside it), then the run of case `caseName` in the window, ready to
    // step. The document keeps that case file for Run tests.
    void DebugCaseFrom(TfrmEditor *editor, const QString &casesFile, const QString &caseName);
    // The case file Run tests uses for `editor`: the one given to DebugCaseFrom, else the one
    // beside it.
    QString CasesFileFor(const TfrmEditor *editor) const;

    bool Running() const { return FRunning; }
    // One per case of the last run, in the file's order.
    struct TResult {
        TTestCase Case;
        TCaseRun Run;
        bool Done = false;
    };
    const std::vector<TResult> &Results() const { return FResults; }

    // Shows the rows and the summary again in the texts of the language now loaded.
    void Retranslate();

    // Stops the cases' thread and waits for it.
    void Shutdown();

signals:
    // Every case of a run has its result (not sent when the run was given up).
    void CasesFinished();

private:
    void StartCases(TfrmEditor *editor, const QString &casesFile);
    void CaseFinished(unsigned generation, size_t index, const TCaseRun &run);
    void ShowResult(size_t index);
    void CasePaused(const QString &caseName, int line);
    void JoinWorker();
    bool SameTextAsJudged(TfrmEditor *editor) const;
    template <class F> void Guarded(F &&command);
    // The summary line, built again by Retranslate.
    void SetSummary(std::function<QString()> text, bool fault);

    TWindowHost &W;
    TAlgorithmsRun &Run;
    std::vector<TResult> FResults;
    std::thread FWorker;
    std::atomic<bool> FCancel{false};
    bool FRunning = false;
    unsigned FGeneration = 0;
    size_t FDone = 0;
    // What the results were judged on.
    QPointer<TfrmEditor> FJudgedEditor;
    TArrayOfString FJudgedLines;
    bool FJudgedPseudo = true;
    // A case to run in the window once the cases have run again (its name), or empty.
    QString FPendingDebug;
    TDebugPause FPendingPause = dpWhereWrong;
    // A document with a case file given to it (DebugCaseFrom).
    QPointer<TfrmEditor> FAssignedEditor;
    QString FAssignedCasesFile;
    std::function<QString()> FSummaryText;
    bool FSummaryFault = false;
};
