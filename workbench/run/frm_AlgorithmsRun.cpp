// Order: creation and shutdown, the run commands, the component's events, enabling.
#include "frm_AlgorithmsRun.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>

#include <Qsci/qsciscintilla.h>

#include "frm_AlgorithmsDebug.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "unt_CoreText.h"
#include "unt_Enabling.h"
#include "unt_Help.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "unt_RunProbe.h"
#include "unt_ValueTexts.h"
#include "unt_WindowHost.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"
#include "vlm_Format.h"
#include "vlm_IndexVariables.h"
#include "vlm_Utils.h"

namespace {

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

TAlgorithmsRun::TAlgorithmsRun(TWindowHost &window)
    : QObject(&window.Frame()), W(window), Alg(window.Algorithm()) {
    setObjectName(QStringLiteral("AlgorithmsRun"));
    FPanels = new TRunPanels(this);
    // The docks come with placeholders; the panels take their place.
    for (QDockWidget *dock :
         {W.RunDock(rdOutput), W.RunDock(rdErrors), W.RunDock(rdVariables), W.RunDock(rdArrays)})
        if (QWidget *placeholder = dock->widget())
            placeholder->deleteLater();
    FPanels->AttachDocks(W.RunDock(rdOutput), W.RunDock(rdErrors), W.RunDock(rdVariables),
                         W.RunDock(rdArrays));
    SetColumnNames(FPanels->grdVariables, {QStringLiteral("clmName"), QStringLiteral("clmValue")});
    connect(FPanels, &TRunPanels::ErrorActivated, this, [this](int line, int column) {
        if (TfrmEditor *editor = ActiveEditor()) {
            editor->SetCaret(line, column);
            editor->sedEditor->setFocus();
        }
    });

    FController = new TRunController(Alg, this);
    FController->ActiveDocument = [this]() -> TRunDocument * { return ActiveEditor(); };
    FController->AskValue = [this](const std::string &name, Value &value) { return AskValue(name, value); };
    FController->ShowDisplay = [this](const std::vector<TDisplayEvent> &events, size_t begin, size_t end) {
        ApplyDisplaySlice(events, begin, end);
    };
    FProbe = TRunProbe::FromEnvironment(this);
    FValueTexts = std::make_unique<TValueTexts>();
    connect(FController, &TRunController::Preparing, this, &TAlgorithmsRun::ClearRunPanels);
    connect(FController, &TRunController::CheckError, this, &TAlgorithmsRun::ShowCheckError);
    connect(FController, &TRunController::PassStarted, this, &TAlgorithmsRun::PassStarted);
    connect(FController, &TRunController::PhaseChanged, this, &TAlgorithmsRun::PhaseChanged);
    connect(FController, &TRunController::Paused, this, &TAlgorithmsRun::ShowPause);
    connect(FController, &TRunController::Ended, this, &TAlgorithmsRun::ShowEnd);
    connect(FController, &TRunController::CheckDone, this, [this] { emit CheckEnded(ActiveEditor()); });
    // The pointers follow the values once per batch, not once per change.
    connect(FController, &TRunController::DisplayApplied, FPanels, &TRunPanels::UpdateIndexPointers);
    // Every document tells the owner when its stop marks change and when it goes.
    W.OnEditorCreated(this, [this](TfrmEditor *editor) {
        connect(editor, &TfrmEditor::OnStopMarksChange, FController,
                [this](TfrmEditor *sender) { FController->StopMarksChanged(sender); });
        connect(editor, &TfrmEditor::OnDestroyed, FController,
                [this](TfrmEditor *sender) { FController->DocumentGone(sender); });
    });

    connect(W.Action("actCompile"), &QAction::triggered, this,
            [this] { Guarded([this] { actCompileExecute(); }); });
    connect(W.Action("actRun"), &QAction::triggered, this, [this] { Guarded([this] { actRunExecute(); }); });
    connect(W.Action("actStepOver"), &QAction::triggered, this,
            [this] { Guarded([this] { actStepOverExecute(); }); });
    connect(W.Action("actStop"), &QAction::triggered, this,
            [this] { Guarded([this] { actStopExecute(); }); });

    actClearBreakPoints = new QAction(QStringLiteral("&Odebrat všechny stop-značky"), &W.Frame());
    actClearBreakPoints->setObjectName(QStringLiteral("actClearBreakPoints"));
    actClearBreakPoints->setToolTip(QStringLiteral("Odebere všechny stop-značky aktuálního algoritmu"));
    actClearBreakPoints->setStatusTip(actClearBreakPoints->toolTip());
    W.Frame().addAction(actClearBreakPoints);
    W.Menu(wmRun)->addAction(actClearBreakPoints);
    connect(actClearBreakPoints, &QAction::triggered, this,
            [this] { Guarded([this] { actClearBreakPointsExecute(); }); });

    W.Enabling().SetExtra(exStopMarks, [this] {
        TfrmEditor *editor = ActiveEditor();
        return editor && !editor->StopMarks().isEmpty();
    });

    FDebug = new TAlgorithmsDebug(W, *FController);
}

TAlgorithmsRun::~TAlgorithmsRun() = default;

void TAlgorithmsRun::Shutdown() {
    FController->Shutdown();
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
        ShowCommandFailure(&W.Frame(), e.what());
    }
}

TfrmEditor *TAlgorithmsRun::ActiveEditor() const {
    return W.ActiveEditor();
}

// ---- Commands ----------------------------------------------------------------------------

void TAlgorithmsRun::ClearRunPanels() {
    FPanels->ClearRunPanels();
    // Read once per run from the text the run takes; the pointers then only look up values.
    FPanels->SetIndexVariables(IndexNamesOf(FindIndexVariables(Alg.KeyWords(), Alg.Algoritmus)));
}

void TAlgorithmsRun::actCompileExecute() {
    FController->Check();
}

void TAlgorithmsRun::actRunExecute() {
    if (FProbe && FController->Idle() && ActiveEditor())
        FProbe->RunStarted(); // from the key press, the check before the run included
    FController->Start({mdRun, rtNone, 0, 0, FController->Speed(), nullptr});
}

void TAlgorithmsRun::actStepOverExecute() {
    FController->StopAnimation(); // F8 during an animated run: one step, and it stays paused
    if (FController->Phase() == rpPaused)
        FController->Resume(mdDebug);
    else
        FController->Start({mdDebug, rtNone, 0, 0, TRunController::FullSpeed, nullptr});
}

void TAlgorithmsRun::actStopExecute() {
    if (FProbe)
        FProbe->StopAsked();
    FController->Stop(scUser);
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

// ---- What the run's owner announces ------------------------------------------------------

void TAlgorithmsRun::ShowCheckError(const std::string &msg, int errorCode, int line, int row) {
    const QString message = FromCore(msg);
    QString text;
    try {
        if (!FErrorTemplate.isEmpty())
            text = QString::fromUtf8(FormatMessageText(
                FErrorTemplate.toStdString(), {int64_t(errorCode), int64_t(line), message.toStdString()}));
    } catch (const std::exception &) {
    }
    if (text.isEmpty())
        text = FormatOrPlain(QStringLiteral("Error"), {errorCode, line, message},
                             QStringLiteral("[%1] (%2): %3").arg(errorCode).arg(line).arg(message));
    FPanels->AddErrorLine(text, line, row);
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

bool TAlgorithmsRun::AskValue(const std::string &name, Value &value) {
    QString text = PanelValueText(value);
    if (!Prompter().ReadValue(&W.Frame(), GetMessageText(QStringLiteral("ReadCaption")), FromCore(name),
                              text))
        return false;
    // The component recognises numbers as it stores the value, and names one too large for an
    // integer as the command-line runner does.
    value = Value(ToCore(text));
    return true;
}

void TAlgorithmsRun::ApplyDisplaySlice(const std::vector<TDisplayEvent> &events, size_t begin, size_t end) {
    // Panels are independent, so each takes its part of the slice at once; within a panel
    // the order of the run is kept. A run names the same few variables and arrays over and
    // over, so the last name's conversion and its array's elements are kept; the texts of
    // numbers come from the table of those shown lately.
    QStringList lines;
    std::vector<QString> arrayOrder;
    std::map<QString, std::pair<QString, std::vector<TRunPanels::TElement>>> arrays; // by upper-case name
    std::string lastName;
    QString lastShown, lastKey;
    std::vector<TRunPanels::TElement> *lastElements = nullptr;
    auto shown = [&](const std::string &name) -> const QString & {
        if (name != lastName || lastShown.isEmpty()) {
            lastName = name;
            lastShown = FromCore(name);
            lastKey = lastShown.toUpper();
            lastElements = nullptr;
        }
        return lastShown;
    };
    for (size_t i = begin; i < end; ++i) {
        const TDisplayEvent &event = events[i];
        switch (event.Kind) {
        case dkWrite:
            lines << FromCore(event.Text);
            break;
        case dkVariable:
            FPanels->SetVariable(shown(event.Text), FValueTexts->Text(event.Val));
            break;
        case dkElement: {
            if (event.Coords.empty() || event.Coords.size() > 2)
                break;
            const QString &name = shown(event.Text);
            if (!lastElements) {
                auto [slot, added] = arrays.try_emplace(lastKey);
                if (added) {
                    slot->second.first = name;
                    arrayOrder.push_back(lastKey);
                }
                lastElements = &slot->second.second;
            }
            lastElements->push_back({event.Coords[0], event.Coords.size() == 2 ? event.Coords[1] : 0,
                                     int(event.Coords.size()), FValueTexts->Text(event.Val)});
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

void TAlgorithmsRun::ShowPause(int line, TPauseReason, int column) {
    FPanels->UpdateIndexPointers();
    FPanels->ShowChangeMarks();
    if (TfrmEditor *editor = ActiveEditor()) {
        editor->GotoLine(line);
        editor->SetActiveLine(line, column);
    }
}

// A phase change is one of three steps of a pass: its start, a change between running and
// paused (the documents stay locked), and its end (they are unlocked).
void TAlgorithmsRun::PhaseChanged(TRunPhase phase, TRunPhase previous) {
    if (phase == rpStarting)
        return; // the worker has not reported yet: nothing to show
    W.UpdateRunStatePanel();
    LockDocuments(FController->ShownStatus());
    if (previous == rpStarting && phase == rpRunning)
        FPanels->ClearChangeMarks(); // the run goes on: what changed is marked again at the next pause
}

void TAlgorithmsRun::PassStarted() {
    // The error line's wording is the language's the pass started in, as its error texts are.
    FErrorTemplate = GetMessageText(QStringLiteral("Error"));
    // How the previous run ended is old news once the next pass starts.
    const TRunEnd last = FController->LastRunEnd();
    if (last != reNone && W.Hint() == RunEndText(last))
        W.ShowHint(QString());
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
    if (!editor && !W.Editors().isEmpty())
        W.ShowEditor(W.TabEditor());
}

void TAlgorithmsRun::ShowEnd(TRunEnd end, bool check) {
    FPanels->ClearChangeMarks();
    if (check) {
        if (end == reFailure) {
            const std::string &failure = FController->LastFailure();
            const QString reason = IsValidUtf8(failure) ? QString::fromStdString(failure) : FromCore(failure);
            FPanels->AddErrorLine(FormatOrPlain(QStringLiteral("CheckFailure"), {reason}, reason), 0, 0);
            W.ShowHint(RunEndText(end) + QStringLiteral(": ") + reason);
        }
        return;
    }
    const std::string &failure = FController->LastFailure();
    if (end == reFailure) {
        const QString reason = IsValidUtf8(failure) ? QString::fromStdString(failure) : FromCore(failure);
        FPanels->AddErrorLine(FormatOrPlain(QStringLiteral("RunFailure"), {reason}, reason), 0, 0);
        // The error list may be hidden: the status bar names the reason too (the memory
        // bound, a bound out of range).
        W.ShowHint(RunEndText(end) + QStringLiteral(": ") + reason);
    } else {
        W.ShowHint(RunEndText(end));
    }
    if (FProbe)
        FProbe->RunEnded(RunEndText(end), *FPanels);
}

QString TAlgorithmsRun::ShownRunEnd() const {
    const QString text = RunEndText(LastRunEnd());
    return !text.isEmpty() && W.Hint().startsWith(text) ? text : QString();
}

void TAlgorithmsRun::RetranslateRunEnd(const QString &shown) {
    if (!shown.isEmpty() && W.Hint().startsWith(shown))
        W.ShowHint(RunEndText(LastRunEnd()) + W.Hint().mid(shown.size()));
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
