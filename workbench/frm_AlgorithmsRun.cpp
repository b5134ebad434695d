// Order: creation and shutdown, the run commands, the component's events, enabling.
#include "frm_AlgorithmsRun.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>

#include <Qsci/qsciscintilla.h>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsDebug.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "unt_Help.h"
#include "unt_Localization.h"
#include "unt_MainThreadHook.h"
#include "unt_Prompts.h"
#include "unt_RunProbe.h"
#include "vlm_CaseRunner.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"
#include "vlm_IndexVariables.h"
#include "vlm_Utils.h"

namespace {

QString FromCore(const std::string &text) {
    return QString::fromStdString(Cp1250ToUtf8(text));
}

QString ValueText(const Value &value) {
    if (value.IsInteger())
        return QString::number(value.AsInteger());
    return FromCore(ValueToText(value));
}

// FormatMessage already falls back to the built-in text when a language file's does not
// fit; should that fail too, the line must still appear.
QString FormatOrPlain(const QString &key, const QVariantList &args, const QString &plain) {
    try {
        return FormatMessage(key, args);
    } catch (const std::exception &) {
        return plain;
    }
}

// The variables the algorithm uses inside each array's brackets, for the arrays' pointers.
TRunPanels::TIndexNames IndexNamesOf(const TIndexVariables &found) {
    TRunPanels::TIndexNames names;
    for (const auto &[array, coordinates] : found) {
        std::array<QStringList, 2> &slot = names[FromCore(array).toUpper()];
        for (size_t c = 0; c < std::min<size_t>(coordinates.size(), 2); ++c)
            for (const std::string &name : coordinates[c])
                slot[c] << FromCore(name).toUpper();
    }
    return names;
}

} // namespace

// ---- Creation and shutdown ---------------------------------------------------------------

TAlgorithmsRun::TAlgorithmsRun(TfrmAlgorithms &window)
    : QObject(&window), W(window), Alg(window.algAlgorithm) {
    setObjectName(QStringLiteral("AlgorithmsRun"));
    FPanels = new TRunPanels(this);
    // The docks come with placeholders; the panels take their place.
    for (QDockWidget *dock : {W.dcpOutput, W.dcpErrors, W.dcpVariables, W.dcpArrays})
        if (QWidget *placeholder = dock->widget())
            placeholder->deleteLater();
    FPanels->AttachDocks(W.dcpOutput, W.dcpErrors, W.dcpVariables, W.dcpArrays);
    SetColumnNames(FPanels->grdVariables, {QStringLiteral("clmName"), QStringLiteral("clmValue")});
    FPanels->SetArrayAlignment(W.ArrayAlignment | Qt::AlignVCenter);
    connect(FPanels, &TRunPanels::ErrorActivated, this, [this](int line, int column) {
        if (TfrmEditor *editor = ActiveEditor()) {
            editor->SetCaret(line, column);
            editor->sedEditor->setFocus();
        }
    });

    FHook = new TMainThreadHook(&W);
    FHook->Install(Alg);
    Alg.OnCompileError = [this](TAlgorithm &, const std::string &msg, int code, int line, int row) {
        algAlgorithmCompileError(msg, code, line, row);
    };
    Alg.OnReadValue = [this](TAlgorithm &, const std::string &name, Value &value) {
        algAlgorithmReadValue(name, value);
    };

    // Display events: the worker wakes us once per batch; we apply at most every
    // DisplayInterval ms unless the worker waits for us.
    FDisplayTimer = new QTimer(this);
    FDisplayTimer->setSingleShot(true);
    connect(FDisplayTimer, &QTimer::timeout, this, &TAlgorithmsRun::ApplyDisplayEvents);
    FSinceDisplay.start();
    FDisplay.OnWake = [this](bool urgent) {
        QMetaObject::invokeMethod(
            this, [this, urgent] { ScheduleDisplay(urgent); }, Qt::QueuedConnection);
    };
    Alg.DisplayQueue = &FDisplay;
    FProbe = TRunProbe::FromEnvironment(this);
    Alg.StopMarks = &FStopMarks;
    Alg.OnDebug = [this](TAlgorithm &, int line, int row) { algAlgorithmDebug(line, row); };
    Alg.OnStatusChange = [this](TAlgorithm &) { algAlgorithmStatusChange(); };

    connect(W.actCompile, &QAction::triggered, this, [this] { Guarded([this] { actCompileExecute(); }); });
    connect(W.actRun, &QAction::triggered, this, [this] { Guarded([this] { actRunExecute(); }); });
    connect(W.actStepOver, &QAction::triggered, this, [this] {
        FDebug->StopAnimation(); // F8 during an animated run: one step, and it stays paused
        Guarded([this] { actStepOverExecute(); });
    });
    connect(W.actStop, &QAction::triggered, this, [this] { Guarded([this] { actStopExecute(); }); });

    actClearBreakPoints = new QAction(QStringLiteral("&Odebrat všechny stop-značky"), &W);
    actClearBreakPoints->setObjectName(QStringLiteral("actClearBreakPoints"));
    actClearBreakPoints->setToolTip(QStringLiteral("Odebere všechny stop-značky aktuálního algoritmu"));
    actClearBreakPoints->setStatusTip(actClearBreakPoints->toolTip());
    W.addAction(actClearBreakPoints);
    W.mnuRun->addAction(actClearBreakPoints);
    connect(actClearBreakPoints, &QAction::triggered, this,
            [this] { Guarded([this] { actClearBreakPointsExecute(); }); });

    FDebug = new TAlgorithmsDebug(W, *this);
}

// The component is a member of the window and goes before its children, this one included;
// the hook therefore outlives the worker.
TAlgorithmsRun::~TAlgorithmsRun() {
    delete FHook;
}

void TAlgorithmsRun::Shutdown() {
    FShutDown = true;
    FHook->Abort();
    FDisplay.Abort();
    Alg.Stop();
}

void ShowCommandFailure(QWidget *window, const std::string &what) {
    // The program's title: a maximised document puts its own caption into the window's.
    Prompter().Error(window, QGuiApplication::applicationDisplayName(),
                     IsValidUtf8(what) ? QString::fromStdString(what) : FromCore(what));
}

template <class F> void TAlgorithmsRun::Guarded(F &&command) {
    try {
        command();
    } catch (const std::exception &e) {
        ShowCommandFailure(&W, e.what());
    }
}

TfrmEditor *TAlgorithmsRun::ActiveEditor() const {
    return W.ActiveEditor();
}

// ---- Commands ----------------------------------------------------------------------------

void TAlgorithmsRun::ClearRunPanels() {
    FPanels->ClearRunPanels();
    if (TfrmEditor *editor = ActiveEditor())
        Alg.Algoritmus = editor->CoreLines();
    // Read once per run from the text the run takes; the pointers then only look up values.
    FPanels->SetIndexVariables(IndexNamesOf(FindIndexVariables(Alg.KeyWords(), Alg.Algoritmus)));
}

void TAlgorithmsRun::actCompileExecute() {
    ClearRunPanels();
    TfrmEditor *editor = ActiveEditor();
    if (!editor)
        return;
    Alg.SetMode(mdControl);
    Alg.Execute(); // error 0 of an empty text leaves here as an exception, after its event
    QStringList lines;
    for (const std::string &line : Alg.CommandLines())
        lines << QString::fromStdString(line);
    // The check lets events through: the document may be gone by now.
    if (TfrmEditor *now = ActiveEditor(); now == editor)
        editor->SetCommandLines(lines);
}

void TAlgorithmsRun::StartRun(TMode mode) {
    emit GoingOn();
    // The worker sees the document's stop marks from here on; a mark set or removed during
    // the run (also during a pause) reaches it through the snapshot.
    if (TfrmEditor *editor = ActiveEditor(); editor && editor != FRunEditor) {
        if (FRunEditor)
            disconnect(FRunEditor, &TfrmEditor::OnStopMarksChange, this, nullptr);
        FRunEditor = editor;
        connect(editor, &TfrmEditor::OnStopMarksChange, this, &TAlgorithmsRun::UpdateStopMarks);
    }
    UpdateStopMarks();
    Alg.SetMode(mode);
    if (Alg.Status() == rsIdle) {
        FPass = TPassState{};
    }
    // Until the worker reports, the run counts as running, so a second key press cannot
    // start or release it twice.
    FStarting = true;
    Alg.Execute();
}

void TAlgorithmsRun::actRunExecute() {
    TfrmEditor *editor = ActiveEditor();
    if (!editor || EffectiveStatus() == rsRunning)
        return;
    emit GoingOn();
    emit RunStarting(); // the autosave, before anything of the run can go wrong
    if (Alg.Status() != rsPaused) {
        if (FProbe)
            FProbe->RunStarted(); // from the key press, the check before the run included
        ClearRunPanels();
        if (!editor->HasCommandLines())
            actCompileExecute();
        if (ActiveEditor() != editor || !editor->HasCommandLines())
            return;
    }
    if (FDebug->Speed() != TAlgorithmsDebug::FullSpeed) {
        FDebug->StartAnimation();
        return;
    }
    StartRun(mdRun);
}

void TAlgorithmsRun::actStepOverExecute() {
    TfrmEditor *editor = ActiveEditor();
    if (!editor || EffectiveStatus() == rsRunning)
        return;
    emit GoingOn();
    Alg.SetMode(mdDebug);
    if (Alg.Status() == rsPaused) {
        FStarting = true;
        Alg.Continue();
        return;
    }
    emit RunStarting();
    ClearRunPanels();
    if (!editor->HasCommandLines()) {
        actCompileExecute();
        Alg.SetMode(mdDebug);
    }
    if (ActiveEditor() == editor && editor->HasCommandLines())
        StartRun(mdDebug);
}

void TAlgorithmsRun::StartCaseRun(const TCaseDebug &debug) {
    TfrmEditor *editor = ActiveEditor();
    if (!editor || EffectiveStatus() != rsIdle)
        return;
    ClearRunPanels();
    if (!editor->HasCommandLines())
        actCompileExecute();
    if (ActiveEditor() != editor || !editor->HasCommandLines())
        return;
    FCase = debug;
    FCaseActive = true;
    FCaseNextInput = 0;
    Alg.SeedRandom(FCase.Seed);
    FStopMarks.PauseAtCommand(FCase.PauseAt);
    try {
        StartRun(mdRun);
    } catch (...) {
        EndCaseRun();
        throw;
    }
}

void TAlgorithmsRun::EndCaseRun() {
    if (!FCaseActive)
        return;
    FCaseActive = false;
    FStopMarks.PauseAtCommand(0);
    // Later runs draw fresh numbers again.
    Alg.SeedRandom(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void TAlgorithmsRun::actStopExecute() {
    if (Alg.Status() != rsIdle)
        emit GoingOn();
    FDebug->StopAnimation();
    FPass.UserStopped = true;
    if (FProbe)
        FProbe->StopAsked();
    Alg.Stop();
}

void TAlgorithmsRun::actClearBreakPointsExecute() {
    TfrmEditor *editor = ActiveEditor();
    if (!editor)
        return;
    const QStringList marks = editor->StopMarks();
    for (const QString &mark : marks)
        if (editor->StopMarks().contains(mark))
            editor->ToggleStopMark(mark.toInt());
}

// ---- Events of the component -------------------------------------------------------------

void TAlgorithmsRun::algAlgorithmCompileError(const std::string &msg, int errorCode, int line, int row) {
    FPass.HadError = true;
    const QString message = FromCore(msg);
    FPanels->AddErrorLine(
        FormatOrPlain(QStringLiteral("Error"), {errorCode, line, message},
                      QStringLiteral("[%1] (%2): %3").arg(errorCode).arg(line).arg(message)),
        line, row);
    // F1 on the message explains this error (frm_AlgorithmsHelp.cpp).
    if (QListWidgetItem *item = FPanels->lboErrors->item(FPanels->lboErrors->count() - 1))
        item->setData(ErrorCodeRole, errorCode);
    if (TfrmEditor *editor = ActiveEditor()) {
        editor->SetCaret(line, 1);
        editor->SetCaret(line, row);
        if (!editor->HasStopMark(line))
            editor->ToggleStopMark(line);
    }
    QApplication::beep();
}

void TAlgorithmsRun::algAlgorithmReadValue(const std::string &name, Value &value) {
    if (FCaseActive && FCaseNextInput < FCase.Input.size()) {
        value = CaseInputValue(FCase.Input[FCaseNextInput++]);
        return;
    }
    QString text = ValueText(value);
    if (Prompter().ReadValue(&W, GetMessageText(QStringLiteral("ReadCaption")), FromCore(name), text)) {
        // The component recognises numbers as it stores the value, and names one too large
        // for an integer as the command-line runner does.
        value = Value(Utf8ToCp1250(text.toStdString()));
    } else {
        FPass.UserStopped = true;
        Alg.Stop();
    }
}

void TAlgorithmsRun::UpdateStopMarks() {
    std::vector<int> lines;
    if (FRunEditor)
        for (const QString &mark : FRunEditor->StopMarks())
            lines.push_back(mark.toInt());
    FStopMarks.Replace(std::move(lines));
}

void TAlgorithmsRun::ScheduleDisplay(bool urgent) {
    const qint64 since = FSinceDisplay.elapsed();
    if (urgent || since >= DisplayInterval || FDisplay.WorkerWaiting()) {
        FDisplayTimer->stop();
        ApplyDisplayEvents();
    } else if (!FDisplayTimer->isActive()) {
        FDisplayTimer->start(int(DisplayInterval - since));
    }
}

void TAlgorithmsRun::ApplyDisplayEvents() {
    if (FApplying.empty()) {
        FApplying = FDisplay.Take();
        FAppliedCount = 0;
        FSinceDisplay.restart();
        if (FApplying.empty())
            return;
    }
    if (FShutDown) {
        FApplying.clear();
        FDisplay.Applied();
        return;
    }
    // A big batch is applied in slices, the event loop turning between them, so the window
    // answers while a run fills an array of a hundred thousand elements. The batch counts as
    // applied (and a waiting worker goes on) only after its last slice.
    QElapsedTimer slice;
    slice.start();
    try {
        do {
            const size_t end = std::min(FApplying.size(), FAppliedCount + FSliceEvents);
            ApplyDisplaySlice(FAppliedCount, end);
            FAppliedCount = end;
        } while (FAppliedCount < FApplying.size() && slice.elapsed() < FDisplaySlice);
    } catch (const std::exception &e) {
        FDisplay.Fail(std::string("the run could not be shown: ") + e.what());
        FAppliedCount = FApplying.size();
    }
    if (FAppliedCount < FApplying.size()) {
        QTimer::singleShot(0, this, [this] {
            if (!FApplying.empty())
                ApplyDisplayEvents();
        });
        return;
    }
    FApplying.clear();
    // The pointers follow the values once per batch, not once per change.
    FPanels->UpdateIndexPointers();
    FDisplay.Applied();
    emit DisplayApplied();
    // A wake-up that came while this batch was applied found it under way and did nothing;
    // look at the queue again.
    QTimer::singleShot(0, this, [this] { ScheduleDisplay(FDisplay.WorkerWaiting()); });
}

void TAlgorithmsRun::ApplyDisplaySlice(size_t begin, size_t end) {
    // Panels are independent, so each takes its part of the slice at once; within a panel
    // the order of the run is kept. A run names the same few variables and arrays over and
    // over, so the last name's conversion is kept.
    QStringList lines;
    std::vector<QString> arrayOrder;
    std::map<QString, std::pair<QString, std::vector<TRunPanels::TElement>>> arrays; // by upper-case name
    std::string lastName;
    QString lastShown, lastKey;
    auto shown = [&](const std::string &name) -> const QString & {
        if (name != lastName || lastShown.isEmpty()) {
            lastName = name;
            lastShown = FromCore(name);
            lastKey = lastShown.toUpper();
        }
        return lastShown;
    };
    for (size_t i = begin; i < end; ++i) {
        const TDisplayEvent &event = FApplying[i];
        switch (event.Kind) {
        case dkWrite:
            lines << FromCore(event.Text);
            break;
        case dkVariable:
            FPanels->SetVariable(shown(event.Text), ValueText(event.Val));
            break;
        case dkElement: {
            if (event.Coords.empty() || event.Coords.size() > 2)
                break;
            const QString &name = shown(event.Text);
            auto [slot, added] = arrays.try_emplace(lastKey);
            if (added) {
                slot->second.first = name;
                arrayOrder.push_back(lastKey);
            }
            slot->second.second.push_back({event.Coords[0], event.Coords.size() == 2 ? event.Coords[1] : 0,
                                           int(event.Coords.size()), ValueText(event.Val)});
            break;
        }
        }
    }
    FPanels->AddOutputLines(lines);
    for (const QString &key : arrayOrder) {
        const auto &[name, elements] = arrays[key];
        FPanels->SetArrayElements(name, elements);
    }
}

void TAlgorithmsRun::algAlgorithmDebug(int line, int) {
    FPanels->UpdateIndexPointers();
    FPanels->ShowChangeMarks();
    if (TfrmEditor *editor = ActiveEditor()) {
        editor->GotoLine(line);
        editor->SetActiveLine(line);
    }
    if (FCaseActive && FStopMarks.TakeTargetReached())
        emit CaseRunPaused(FCase.Name, line);
    FDebug->Paused(line);
}

// A status event is one of three steps of a pass: its start, a change between running and
// paused (the documents stay locked), and its end (they are unlocked).
void TAlgorithmsRun::algAlgorithmStatusChange() {
    const TRunStatus status = Alg.Status();
    FStarting = false;
    ++FStatusEvents;
    const TRunStatus previous = FLastStatus;
    FLastStatus = status;
    if (previous == rsIdle && status != rsIdle)
        PassStarted();
    if (FShutDown)
        return;
    W.UpdateRunStatePanel();
    LockDocuments(status);
    if (previous == rsPaused && status == rsRunning)
        FPanels->ClearChangeMarks(); // the run goes on: what changed is marked again at the next pause
    if (status == rsPaused)
        FDebug->PauseShown();
    if (previous != rsIdle && status == rsIdle)
        PassEnded();
}

void TAlgorithmsRun::PassStarted() {
    // How the previous run ended is old news once the next pass starts.
    if (!FShutDown && FLastRunEnd != reNone && W.pnlHint->text() == RunEndText(FLastRunEnd))
        W.pnlHint->clear();
    // A run's flags were reset when it was started (a stop may come before this event); a
    // check starts here.
    const bool check = Alg.Mode() == mdControl;
    if (check)
        FPass = TPassState{};
    FPass.IsCheck = check;
    // Closing the document a pass works on ends the pass.
    if (TfrmEditor *editor = ActiveEditor())
        connect(editor, &TfrmEditor::OnDestroyed, this, &TAlgorithmsRun::RunDocumentGone,
                Qt::UniqueConnection);
}

void TAlgorithmsRun::LockDocuments(TRunStatus status) {
    const bool idle = status == rsIdle;
    TfrmEditor *editor = ActiveEditor();
    W.UpdateWindowSwitching();
    // The end of a pass unlocks every window, also when the document it ran was closed
    // meanwhile and another one (or none) is active now.
    if (!editor && !idle)
        return;
    if (editor)
        editor->sedEditor->setReadOnly(!idle);
    for (TfrmEditor *other : W.Editors()) {
        if (other == editor)
            continue;
        if (idle)
            other->sedEditor->setReadOnly(false);
        if (QMdiSubWindow *sub = W.SubWindowOf(other))
            sub->setEnabled(idle);
    }
    if (editor && status != rsPaused)
        editor->SetActiveLine(-1);
    // The windows were locked when the run's document went, so none took its place.
    if (!editor && !W.Editors().isEmpty()) {
        const int tab = W.tabWindows->currentIndex();
        W.ShowEditor(W.Editors().value(tab, W.Editors().last()));
    }
}

void TAlgorithmsRun::RunDocumentGone() {
    if (!FShutDown && Alg.Status() != rsIdle) {
        FPass.UserStopped = true;
        Alg.Stop();
    }
}

void TAlgorithmsRun::PassEnded() {
    FPanels->ClearChangeMarks();
    if (!FPass.IsCheck)
        EndCaseRun();
    const std::string failure = Alg.LastFailure();
    if (FPass.IsCheck) {
        // A check that ends outside the catalogue (nesting too deep, the memory bound) has
        // no error event: its reason is shown like a run's, or the user would see nothing.
        if (!FPass.HadError && !FPass.UserStopped && !Alg.StopRequested() && !failure.empty()) {
            FLastRunEnd = reFailure;
            const QString reason = IsValidUtf8(failure) ? QString::fromStdString(failure) : FromCore(failure);
            FPanels->AddErrorLine(FormatOrPlain(QStringLiteral("CheckFailure"), {reason}, reason), 0, 0);
            W.pnlHint->setText(RunEndText(FLastRunEnd) + QStringLiteral(": ") + reason);
        }
        return;
    }
    FDebug->PassEnded();
    if (FPass.HadError) {
        FLastRunEnd = reError;
    } else if (FPass.UserStopped || Alg.StopRequested()) {
        // Stopped by the user, a cancelled prompt, or the window closing.
        FLastRunEnd = reStopped;
    } else if (!failure.empty()) {
        FLastRunEnd = reFailure;
        const QString reason = IsValidUtf8(failure) ? QString::fromStdString(failure) : FromCore(failure);
        FPanels->AddErrorLine(FormatOrPlain(QStringLiteral("RunFailure"), {reason}, reason), 0, 0);
    } else {
        FLastRunEnd = reFinished;
    }
    // A failure names its reason on the status bar too (the memory bound, a bound out of
    // range): the error list may be hidden.
    if (FLastRunEnd == reFailure)
        W.pnlHint->setText(RunEndText(FLastRunEnd) + QStringLiteral(": ") +
                           (IsValidUtf8(failure) ? QString::fromStdString(failure) : FromCore(failure)));
    else
        W.pnlHint->setText(RunEndText(FLastRunEnd));
    if (FProbe)
        FProbe->RunEnded(RunEndText(FLastRunEnd), *FPanels);
}

QString TAlgorithmsRun::RunEndText(TRunEnd end) {
    switch (end) {
    case reFinished:
        return GetMessageText(QStringLiteral("RunStateFinished"));
    case reStopped:
        return GetMessageText(QStringLiteral("RunStateStopped"));
    case reError:
        return GetMessageText(QStringLiteral("RunStateError"));
    case reFailure:
        return GetMessageText(QStringLiteral("RunStateFailure"));
    case reNone:
        break;
    }
    return {};
}

// ---- Enabling ----------------------------------------------------------------------------

TRunStatus TAlgorithmsRun::EffectiveStatus() const {
    return FStarting ? rsRunning : Alg.Status();
}

void TAlgorithmsRun::UpdateActions() {
    TfrmEditor *editor = ActiveEditor();
    const bool window = editor != nullptr;
    const TRunStatus status = EffectiveStatus();
    const bool idle = status == rsIdle;
    const bool idleOrPaused = idle || status == rsPaused;
    auto set = [](QAction *action, bool enabled) {
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
    };
    set(W.actCompile, window && idle);
    set(W.actRun, window && idleOrPaused);
    set(W.actStepOver, window && idleOrPaused);
    set(W.actStop, !idle);
    set(actClearBreakPoints, window && !editor->StopMarks().isEmpty());
    FDebug->UpdateActions();
}
