// Order: creation and shutdown, the command and its thread, the results, the run of one case,
// enabling.
#include "frm_AlgorithmsTests.h"

#include <cmath>
#include <cstdio>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include <chrono>

#include "fm_TestCases.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "unt_Enabling.h"
#include "unt_Localization.h"
#include "unt_ReadReason.h"
#include "unt_UserMessage.h"
#include "unt_VerdictWord.h"
#include "unt_WindowHost.h"
#include "vlm_BoundedRead.h"

namespace {

// A case file is a teacher's text; anything bigger than this is not one.
constexpr quint64 MaxCasesFileSize = 64 << 20;

// QString::fromStdString reads the bytes as UTF-8.
QString Text(const std::string &utf8) {
    return QString::fromStdString(utf8);
}

// Points as people write them: 1, 0.5, 2.25.
std::string PointsText(double points) {
    char buffer[32];
    // Rounds to hundredths before %g, which drops trailing zeros: 0.333 gives 0.33, 2.50 gives 2.5
    // and 1.0 gives 1.
    std::snprintf(buffer, sizeof buffer, "%g", std::round(points * 100) / 100);
    return buffer;
}

// The name of a case as the panel lists it; a hidden one says so.
QString CaseTitle(const TTestCase &c) {
    // The localized hidden word follows the name in brackets; AddCase expects the name already
    // marked this way.
    return c.Hidden ? Text(c.Name) + QStringLiteral(" (") + UserMessage("TestHidden") + QLatin1Char(')')
                    : Text(c.Name);
}

QString Quoted(const std::string &utf8) {
    return QLatin1Char('"') + Text(utf8) + QLatin1Char('"');
}

// The result word of a case.
QString VerdictWord(const TCaseRun &r) {
    // A text that did not check has no verdict worth showing, so its own word wins; the qualified
    // call reaches the namespace-scope VerdictWord that this function's name hides.
    if (r.CheckFailed)
        return UserMessage("TestNotCompiled");
    return ::VerdictWord(r.Verdict);
}

// What made a case fail, in one line: the first difference, the error, the limit.
QString VerdictDetail(const TTestCase &c, const TCaseRun &r) {
    switch (r.Verdict) {
    case cvPassed:
        return {};
    case cvWrongOutput: {
        // d.Line counts from zero and shows from one; a side that ran out of lines shows the
        // end-of-output word instead of a quote.
        const TOutputDifference &d = r.Difference;
        const QString end = UserMessage("TestOutputEnd");
        const QString expected = d.HasExpected ? Quoted(d.Expected) : end;
        const QString got = d.HasGot ? Quoted(d.Got) : end;
        return UserMessage("TestDifference", {int(d.Line + 1), expected, got});
    }
    case cvRunError:
        return UserMessage("Error", {r.ErrorCode, r.ErrorLine, Text(r.ErrorMessage)});
    case cvTimeLimit:
        // The limit is the case's own TimeLimit.
        return UserMessage("TestTimeLimitDetail", {QString::number(c.TimeLimit)});
    case cvWaitsForInput:
        // The line where the run waited, and the size of the input the case supplied.
        return UserMessage("TestWaitsForInputDetail", {r.PauseLine, int(c.Input.size())});
    case cvEndedEarly:
    case cvCrashed:
        return Text(r.Failure);
    case cvOutputLimit:
        // An output limit has no detail, so the difference cell stays empty.
        return {};
    }
    return {};
}

} // namespace

// ---- Creation and shutdown ---------------------------------------------------------------

TAlgorithmsTests::TAlgorithmsTests(TWindowHost &window, TAlgorithmsRun &run)
    : QObject(&window.Frame()), W(window), Run(run) {
    setObjectName(QStringLiteral("AlgorithmsTests"));
    // Run tests is on only when no cases run and the active document's case file (assigned or
    // beside it) exists as a regular file; a missing path or a directory keeps it off.
    W.Enabling().SetExtra(exCasesFile, [this] {
        const QString casesFile = CasesFileFor(W.ActiveEditor());
        return !FRunning && !casesFile.isEmpty() && QFileInfo(casesFile).isFile();
    });

    Panel = new TfmTestCases;
    SetColumnNames(Panel->grdTests, {QStringLiteral("clmCase"), QStringLiteral("clmPoints"),
                                     QStringLiteral("clmResult"), QStringLiteral("clmDifference")});
    dcpTests = new QDockWidget(QStringLiteral("Testy"), &W.Frame());
    dcpTests->setObjectName(QStringLiteral("dcpTests"));
    dcpTests->setWidget(Panel);
    W.Frame().addDockWidget(Qt::BottomDockWidgetArea, dcpTests);
    // The panel shares a tab group with the errors dock.
    W.Frame().tabifyDockWidget(W.RunDock(rdErrors), dcpTests);
    dcpTests->hide(); // until the first cases run
    // Guarded turns an exception from DebugCase into a message instead of letting it leave the
    // slot.
    connect(Panel, &TfmTestCases::CaseActivated, this, [this](int row) { Guarded([&] { DebugCase(row); }); });

    actRunTests = new QAction(QStringLiteral("Spustit &testy"), &W.Frame());
    actRunTests->setObjectName(QStringLiteral("actRunTests"));
    actRunTests->setToolTip(QStringLiteral("Spustí testovací případy ze souboru .tests vedle algoritmu"));
    actRunTests->setStatusTip(actRunTests->toolTip());
    actRunTests->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
    actRunTests->setShortcutContext(Qt::WindowShortcut);
    W.Frame().addAction(actRunTests);
    // After Run and Step, before the separator that precedes Stop.
    const QList<QAction *> runItems = W.Menu(wmRun)->actions();
    // When actStepOver is absent, indexOf gives -1 and afterStep 0, so the item goes first; past
    // the end, value() yields null and inserting before null appends.
    const qsizetype afterStep = runItems.indexOf(W.Action("actStepOver")) + 1;
    W.Menu(wmRun)->insertAction(runItems.value(afterStep), actRunTests);
    connect(actRunTests, &QAction::triggered, this, [this] { Guarded([this] { actRunTestsExecute(); }); });

    actViewTests = new QAction(QStringLiteral("&Testy"), &W.Frame());
    actViewTests->setObjectName(QStringLiteral("actViewTests"));
    actViewTests->setCheckable(true);
    W.Frame().addAction(actViewTests);
    const QList<QAction *> viewItems = W.Menu(wmView)->actions();
    // Same placement rule as in the Run menu, after actViewArrays.
    const qsizetype afterArrays = viewItems.indexOf(W.Action("actViewArrays")) + 1;
    W.Menu(wmView)->insertAction(viewItems.value(afterArrays), actViewTests);
    connect(actViewTests, &QAction::triggered, this, [this](bool checked) { dcpTests->setVisible(checked); });
    // Keeps the menu check in step when the dock is shown or closed some other way, such as by its
    // own close button.
    connect(dcpTests->toggleViewAction(), &QAction::toggled, actViewTests, &QAction::setChecked);

    connect(&Run.Controller(), &TRunController::Paused, this, [this](int line, TPauseReason reason) {
        // Only pauses at a case's target concern the panel; the row is found by the controller's
        // case name.
        if (reason == prCaseTarget)
            CasePaused(Run.Controller().CaseName(), line);
    });
}

TAlgorithmsTests::~TAlgorithmsTests() {
    // The worker uses this object's members, so it must not outlive it.
    Shutdown();
}

void TAlgorithmsTests::Shutdown() {
    // Setting FCancel first stops the worker's loop and the case in progress (which holds a
    // pointer to FCancel), so the join does not wait for every remaining case.
    FCancel = true;
    JoinWorker();
    FRunning = false;
}

void TAlgorithmsTests::JoinWorker() {
    if (FWorker.joinable())
        FWorker.join();
}

// Only std::exception is caught; its text goes to the user as a failed command.
template <class F> void TAlgorithmsTests::Guarded(F &&command) {
    try {
        command();
    } catch (const std::exception &e) {
        ShowCommandFailure(&W.Frame(), e.what());
    }
}

QString TAlgorithmsTests::CasesFileOf(const TfrmEditor *editor) {
    if (!editor)
        return {};
    // An unsaved document copied from an example uses the example's file name; with neither there
    // is no case file.
    const QString source = editor->FileName.isEmpty() ? editor->OriginFileName : editor->FileName;
    if (source.isEmpty())
        return {};
    const QFileInfo info(source);
    // completeBaseName drops only the last suffix: dir/sort.v2.vlm gives dir/sort.v2.tests.
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tests");
}

// ---- The command -------------------------------------------------------------------------

void TAlgorithmsTests::actRunTestsExecute() {
    TfrmEditor *editor = W.ActiveEditor();
    // Nothing starts while cases run or the window's own run is not idle.
    if (!editor || FRunning || !Run.Controller().Idle())
        return;
    // A plain run must not end in a debug run still pending from before.
    FPendingDebug.clear();
    StartCases(editor, CasesFileFor(editor));
}

QString TAlgorithmsTests::CasesFileFor(const TfrmEditor *editor) const {
    if (editor && editor == FAssignedEditor)
        return FAssignedCasesFile;
    return CasesFileOf(editor);
}

void TAlgorithmsTests::DebugCaseFrom(TfrmEditor *editor, const QString &casesFile, const QString &caseName) {
    if (!editor || FRunning)
        return;
    if (!Run.Controller().Idle()) {
        W.ShowHint(UserMessage("TestCaseRunGoesOn"));
        return;
    }
    // Remembered so Run tests on this document later uses the given case file (see CasesFileFor).
    FAssignedEditor = editor;
    FAssignedCasesFile = casesFile;
    FPendingDebug = caseName;
    // Ready to step, so even a passed case pauses before its first command.
    FPendingPause = dpReadyToStep;
    StartCases(editor, casesFile);
    // FRunning stays false when the file could not be read or parsed or held no cases; then no
    // debug run is left pending.
    if (!FRunning)
        FPendingDebug.clear();
}

void TAlgorithmsTests::StartCases(TfrmEditor *editor, const QString &casesFile) {
    // A std::thread must be joined before it is assigned again; callers start only when no cases
    // run, so this waits at most for a thread that is ending.
    JoinWorker();
    FResults.clear();
    Panel->Clear();
    // Dropped so Retranslate cannot bring back the last run's summary while this run reads its
    // file.
    FSummaryText = nullptr;
    dcpTests->show();
    dcpTests->raise();

    const QString shownName = QFileInfo(casesFile).fileName();
    // A FIFO or a device is refused before it is opened, so the panel never waits for one.
    std::string bytes;
    const TReadOutcome outcome =
        ReadBoundedFile(QFile::encodeName(casesFile).toStdString(), bytes, MaxCasesFileSize);
    // Any outcome but a full read ends here with a fault summary naming the file and the reason;
    // the summary is a function so Retranslate can rebuild it in another language.
    if (outcome != roRead) {
        SetSummary(
            [shownName, outcome] {
                const QString reason = ReadReasonText(outcome, MaxCasesFileSize);
                return UserMessage("TestsFileUnreadable", {shownName}) + QStringLiteral(": ") + reason;
            },
            true);
        return;
    }
    TTestSuite suite;
    TTestFileError error;
    // A file that does not parse ends with a fault summary giving the line and message; the
    // algorithm's memory limit goes to the reader too.
    if (!ReadTestCases(bytes, suite, error, W.Algorithm().MemoryLimit)) {
        SetSummary(
            [shownName, error] {
                return UserMessage("TestsFileError", {shownName, error.Line, Text(error.Message)});
            },
            true);
        return;
    }

    // The cases run on what the document holds now, in the vocabulary chosen now.
    TCaseRunSetup setup;
    setup.Lines = editor->CoreLines();
    setup.KeyWords.Assign(W.Algorithm().KeyWords());
    // A fresh seed per run from the clock, cut to unsigned; each case's result keeps the seed it
    // ran with, and DebugCase reuses it.
    setup.Seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Recorded so SameTextAsJudged can later tell whether these results still belong to the
    // document's text.
    FJudgedEditor = editor;
    FJudgedLines = setup.Lines;
    FJudgedPseudo = setup.KeyWords.PseudoMode;

    for (const TTestCase &c : suite.Cases) {
        // Slots and rows are added in the same order, so row i shows FResults[i].
        FResults.push_back({c, {}, false});
        Panel->AddCase(CaseTitle(c), Text(PointsText(c.Points)), UserMessage("TestRunning"),
                       c.Hidden ? TfmTestCases::cvHidden : TfmTestCases::cvShown);
    }
    FDone = 0;
    // A new generation makes results still queued from an earlier run miss in CaseFinished.
    ++FGeneration;
    FCancel = false;
    FRunning = true;
    // With no cases the run ends at once: 0 of 0, not a fault, CasesFinished still sent, and no
    // thread started.
    if (suite.Cases.empty()) {
        FRunning = false;
        SetSummary([] { return UserMessage("TestsSummary", {0, 0}); }, false);
        emit CasesFinished();
        return;
    }
    W.UpdateActions();
    // The worker holds its own copies of the setup and the cases, since the suite is local to this
    // call.
    FWorker = std::thread([this, setup = std::move(setup), cases = suite.Cases, generation = FGeneration] {
        for (size_t i = 0; i < cases.size() && !FCancel; ++i) {
            // Every case starts from the same setup, with the cancel flag attached so a long case
            // can stop midway.
            TCaseRunSetup one = setup;
            one.Cancel = &FCancel;
            TCaseRun run = RunCaseInProcess(one, cases[i]);
            // A cancelled case posts nothing, so FDone never reaches the count and CasesFinished
            // is not sent.
            if (run.Cancelled)
                break;
            // Results reach the GUI thread through a queued call carrying the generation and
            // index, so only that thread touches the panel and FResults.
            QMetaObject::invokeMethod(
                this, [this, generation, i, run = std::move(run)] { CaseFinished(generation, i, run); },
                Qt::QueuedConnection);
        }
    });
}

// ---- Results -----------------------------------------------------------------------------

void TAlgorithmsTests::CaseFinished(unsigned generation, size_t index, const TCaseRun &run) {
    // Results of an earlier generation, or with an index outside this run, are dropped.
    if (generation != FGeneration || index >= FResults.size())
        return;
    FResults[index].Run = run;
    FResults[index].Done = true;
    ShowResult(index);
    // Only the result that completes the run goes on to the summary.
    if (++FDone < FResults.size())
        return;
    FRunning = false;
    // The worker has posted its last result, so this waits only for its loop to end.
    JoinWorker();
    int passed = 0;
    double score = 0, total = 0;
    // Only passed cases score: cases of 1, 0.5 and 1.5 points with the first two passed give 1.5
    // of 3.
    for (const TResult &result : FResults) {
        passed += result.Run.Verdict == cvPassed;
        score += result.Run.Verdict == cvPassed ? result.Case.Points : 0;
        total += result.Case.Points;
    }
    const int count = int(FResults.size());
    SetSummary(
        [passed, count, score, total] {
            // The percentage is floored, so 2.5 of 3 shows 83 %; with no points at all it shows
            // 100 %.
            const QString percent = QString::number(int(std::floor(total > 0 ? score * 100 / total : 100))) +
                                    QStringLiteral(" %");
            return UserMessage("TestsSummary", {passed, count}) + QStringLiteral("; ") +
                   UserMessage("TestsScore", {Text(PointsText(score)), Text(PointsText(total)), percent});
        },
        passed < count);
    W.UpdateActions();
    emit CasesFinished();
    if (!FPendingDebug.isEmpty()) {
        const QString name = FPendingDebug;
        const TDebugPause pause = FPendingPause;
        // The pending name is cleared before DebugCase, which sets it again when the text changed
        // meanwhile.
        FPendingDebug.clear();
        FPendingPause = dpWhereWrong;
        for (size_t i = 0; i < FResults.size(); ++i)
            if (Text(FResults[i].Case.Name) == name) {
                Panel->grdTests->selectRow(int(i));
                Guarded([&] { DebugCase(int(i), pause); });
            }
    }
}

void TAlgorithmsTests::ShowResult(size_t index) {
    const TResult &result = FResults[index];
    Panel->SetResult(int(index), result.Run.Verdict == cvPassed, VerdictWord(result.Run),
                     VerdictDetail(result.Case, result.Run));
}

void TAlgorithmsTests::SetSummary(std::function<QString()> text, bool fault) {
    // Kept so Retranslate can call it again; a null function gives an empty, hidden summary.
    FSummaryText = std::move(text);
    FSummaryFault = fault;
    Panel->SetSummary(FSummaryText ? FSummaryText() : QString(), fault);
}

void TAlgorithmsTests::Retranslate() {
    // Rows with a result get their words again; rows still waiting get the running word again.
    for (size_t i = 0; i < FResults.size(); ++i) {
        if (FResults[i].Done)
            ShowResult(i);
        else
            Panel->SetResult(int(i), false, UserMessage("TestRunning"), QString());
    }
    if (FSummaryText)
        Panel->SetSummary(FSummaryText(), FSummaryFault);
}

// ---- The run of one case -----------------------------------------------------------------

bool TAlgorithmsTests::SameTextAsJudged(TfrmEditor *editor) const {
    // Results belong to the document only when the same editor holds the same core lines and the
    // keyword mode is unchanged.
    return editor == FJudgedEditor && editor->CoreLines() == FJudgedLines &&
           W.Algorithm().KeyWords().PseudoMode == FJudgedPseudo;
}

void TAlgorithmsTests::DebugCase(int row, TDebugPause pause) {
    TfrmEditor *editor = W.ActiveEditor();
    if (editor && !FRunning && !Run.Controller().Idle()) {
        // A run (another case's, say) goes on: the user hears why nothing starts.
        W.ShowHint(UserMessage("TestCaseRunGoesOn"));
        return;
    }
    // A row without a result, an index outside the results, or any run going on starts nothing.
    if (!editor || row < 0 || size_t(row) >= FResults.size() || FRunning || !Run.Controller().Idle())
        return;
    const TResult &result = FResults[size_t(row)];
    if (!result.Done)
        return;
    if (!SameTextAsJudged(editor)) {
        // Where the case went wrong was found in another text: find it again first.
        const QString casesFile = CasesFileFor(editor);
        if (casesFile.isEmpty())
            return;
        // After the rerun the case is found again by name, with the same pause asked for.
        FPendingDebug = Text(result.Case.Name);
        FPendingPause = pause;
        StartCases(editor, casesFile);
        if (!FRunning)
            FPendingDebug.clear();
        return;
    }
    if (result.Run.CheckFailed) {
        // Nothing ran; the check shows the error where the document's errors show.
        W.Action("actCompile")->trigger();
        return;
    }
    TRunCase debug;
    debug.Name = Text(result.Case.Name);
    debug.Input = result.Case.Input;
    // The window's run reuses the seed the judged run had.
    debug.Seed = result.Run.Seed;
    // A case with no pause point (PauseAt 0, as for a passed one) gets 1 when ready-to-step was
    // asked, so the run still stops; otherwise it pauses where the judged run went wrong.
    const uint64_t pauseAt = result.Run.PauseAt == 0 && pause == dpReadyToStep ? 1 : result.Run.PauseAt;
    Run.Controller().Start({mdRun, rtCaseCommand, 0, pauseAt, TRunController::FullSpeed, &debug});
}

void TAlgorithmsTests::CasePaused(const QString &caseName, int line) {
    for (size_t i = 0; i < FResults.size(); ++i) {
        // The row is found by name, as the controller reports only the case's name.
        if (Text(FResults[i].Case.Name) != caseName)
            continue;
        Panel->grdTests->selectRow(int(i));
        // A passed case paused before its first command, ready to step: nothing went wrong.
        if (FResults[i].Run.Verdict == cvPassed)
            return;
        // The summary turns into a fault line naming the case, the line and what went wrong, and
        // the same text goes out as a hint.
        SetSummary(
            [caseName, line, result = FResults[i]] {
                const QString detail = VerdictDetail(result.Case, result.Run);
                return UserMessage("TestPausedHere", {caseName, line, detail});
            },
            true);
        W.ShowHint(Panel->Summary());
        Panel->grdTests->selectRow(int(i));
        return;
    }
}
