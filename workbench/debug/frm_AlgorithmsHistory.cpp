// Order: creation, recording, the trace panel, the timeline, showing a state.
#include "frm_AlgorithmsHistory.h"

#include "unt_CoreText.h"
#include "unt_WindowAction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include <climits>

#include "fm_Trace.h"
#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "frm_WatchPanel.h"
#include "unt_Enabling.h"
#include "unt_Prompts.h"
#include "unt_Settings.h"
#include "unt_UserMessage.h"
#include "unt_WindowHost.h"
#include "vlm_Encoding.h"

namespace {

// A slider that jumps to where the groove is clicked (the platform's slider pages toward it).
class TJumpingSliderStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
// The panels that show the past are tinted through their views' base colour. A style sheet
// would tint them too, but its polish gives their headers the default font for the panel's.
void Tint(QWidget *widget, bool on) {
    QPalette palette; // nothing of its own: the parent's again
    if (on) {
        palette = widget->palette();
        palette.setColor(QPalette::Base, QColor(0xff, 0xf3, 0xc4));
    }
    widget->setPalette(palette);
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------

TAlgorithmsHistory::TAlgorithmsHistory(TWindowHost &window, TAlgorithmsRun &run)
    : QObject(&window.Frame()), W(window), Run(run), FHistory(std::make_unique<TRunHistory>()) {
    setObjectName(QStringLiteral("AlgorithmsHistory"));

    dcpTrace = new QDockWidget(QStringLiteral("Trasování"), &W.Frame());
    dcpTrace->setObjectName(QStringLiteral("dcpTrace"));
    Trace = new TfmTrace(dcpTrace);
    dcpTrace->setWidget(Trace);
    W.Frame().addDockWidget(Qt::BottomDockWidgetArea, dcpTrace);
    W.Frame().tabifyDockWidget(W.RunDock(rdErrors), dcpTrace);
    W.RunDock(rdErrors)->raise();
    dcpTrace->hide(); // until the user opens it; every run records all the same
    Trace->Model->SetHistory(FHistory.get());
    {
        const QSignalBlocker blocker(Trace->cbxTraceLayout); // read, not a choice to store
        Trace->cbxTraceLayout->setCurrentIndex(ViewPreferences().TraceLayout == tcDeskCheck ? 1 : 0);
    }
    Trace->Model->SetLayout(Trace->cbxTraceLayout->currentIndex() == 1 ? TTraceModel::tlDeskCheck
                                                                       : TTraceModel::tlChanges);
    connect(Trace->cbxTraceLayout, &QComboBox::currentIndexChanged, this,
            [](int index) { ViewPreferences().TraceLayout = index == 1 ? tcDeskCheck : tcChanges; });
    connect(dcpTrace, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            RefreshTrace();
        UpdateRecording();
    });
    connect(Trace, &TfmTrace::ExportRequested, this, &TAlgorithmsHistory::ExportTrace);
    connect(Trace, &TfmTrace::StepActivated, this, [this](quint64 step) { GoToStep(step); });

    tlbTimeline = new QToolBar(QStringLiteral("Časová osa"), &W.Frame());
    tlbTimeline->setObjectName(QStringLiteral("tlbTimeline"));
    tlbTimeline->setMovable(false);
    lblTimelineStep = new QLabel(tlbTimeline);
    lblTimelineStep->setObjectName(QStringLiteral("lblTimelineStep"));
    lblTimelineStep->setAccessibleDescription(lblTimelineStep->objectName());
    lblTimelineStep->setMinimumWidth(lblTimelineStep->fontMetrics().horizontalAdvance(QString(28, u'0')));
    sldTimeline = new QSlider(Qt::Horizontal, tlbTimeline);
    sldTimeline->setObjectName(QStringLiteral("sldTimeline"));
    sldTimeline->setAccessibleName(sldTimeline->objectName());
    sldTimeline->setFocusPolicy(Qt::ClickFocus); // the keyboard stays with the document
    // A click on the groove jumps to that step rather than a page toward it.
    auto *jump = new TJumpingSliderStyle;
    jump->setParent(sldTimeline);
    sldTimeline->setStyle(jump);
    sldTimeline->setEnabled(false);
    tlbTimeline->addWidget(sldTimeline);
    tlbTimeline->addWidget(lblTimelineStep);
    W.Frame().addToolBar(Qt::BottomToolBarArea, tlbTimeline);
    tlbTimeline->setVisible(ViewPreferences().TimelineShown);

    // A drag asks for many steps; the window shows the last one asked for.
    FSliderTimer = new QTimer(this);
    FSliderTimer->setSingleShot(true);
    FSliderTimer->setInterval(30);
    connect(FSliderTimer, &QTimer::timeout, this, [this] { GoToStep(uint64_t(sldTimeline->value())); });
    connect(sldTimeline, &QSlider::valueChanged, this, [this] {
        if (!FMovingSlider)
            FSliderTimer->start();
    });

    CreateActions();

    connect(&Run.Controller(), &TRunController::GoingOn, this, &TAlgorithmsHistory::RunGoingOn);
    connect(&Run.Controller(), &TRunController::DisplayApplied, this, [this] {
        if (dcpTrace->isVisible())
            RefreshTrace();
    });
    connect(Run.Debug(), &TAlgorithmsDebug::PausedAt, this, &TAlgorithmsHistory::Paused);
    connect(Run.Debug(), &TAlgorithmsDebug::PassFinished, this, &TAlgorithmsHistory::PassFinished);
    // A watch added or changed at a past step reads as it did then.
    connect(Run.Debug()->Watches, &TWatchPanel::WatchesChanged, this, [this] {
        if (FShowing)
            ShowWatches(FHistory->StateAfter(FStep));
    });
    // A check is a pass of its own: what the last run recorded is gone.
    connect(W.Action("actCompile"), &QAction::triggered, this, [this] {
        ReturnToPresent();
        FRecorded = false;
        Trace->Model->SetHistory(nullptr);
        UpdateTimeline();
    });
    UpdateRecording();
    UpdateTimeline();
}

void TAlgorithmsHistory::CreateActions() {
    actViewTrace = NewWindowAction(W.Frame(), "actViewTrace", "T&rasování",
                                   "Tabulka trasování: každá změna běhu krok za krokem");
    actViewTrace->setCheckable(true);
    actViewTrace->setChecked(!dcpTrace->isHidden());
    connect(actViewTrace, &QAction::triggered, this, [this](bool checked) {
        dcpTrace->setVisible(checked);
        if (checked)
            dcpTrace->raise();
    });
    connect(dcpTrace->toggleViewAction(), &QAction::toggled, actViewTrace, &QAction::setChecked);

    actViewTimeline = NewWindowAction(W.Frame(), "actViewTimeline", "Č&asová osa",
                                      "Posuvník posledním během: ukáže ho, jak byl po kterémkoli kroku");
    actViewTimeline->setCheckable(true);
    actViewTimeline->setChecked(!tlbTimeline->isHidden());
    connect(actViewTimeline, &QAction::triggered, this, &TAlgorithmsHistory::SetTimelineShown);
    // The bar closed from the toolbars' context menu is the same choice.
    connect(tlbTimeline->toggleViewAction(), &QAction::triggered, this,
            &TAlgorithmsHistory::SetTimelineShown);

    actStepBack =
        NewWindowAction(W.Frame(), "actStepBack", "&Vrátit se o krok", "Ukáže běh, jak byl o krok dříve");
    actStepBack->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    connect(actStepBack, &QAction::triggered, this, [this] { StepBack(); });
    actStepForward =
        NewWindowAction(W.Frame(), "actStepForward", "Krok vpř&ed", "Ukáže běh, jak byl o krok později");
    actStepForward->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    connect(actStepForward, &QAction::triggered, this, [this] { StepForward(); });
    W.Enabling().SetExtra(exShowingPast, [this] { return FShowing; });

    // A block of their own after the window's own commands.
    W.Menu(wmRun)->addSeparator();
    W.Menu(wmRun)->addAction(actStepBack);
    W.Menu(wmRun)->addAction(actStepForward);
    W.Menu(wmView)->addSeparator();
    W.Menu(wmView)->addAction(actViewTrace);
    W.Menu(wmView)->addAction(actViewTimeline);
}

void TAlgorithmsHistory::SetBound(size_t changes, size_t bytes) {
    if (!Run.Controller().Idle())
        return;
    ReturnToPresent();
    FRecorded = false;
    FHistory = std::make_unique<TRunHistory>(changes, bytes);
    Trace->Model->SetHistory(FHistory.get());
    UpdateRecording();
    UpdateTimeline();
}

void TAlgorithmsHistory::Retranslate() {
    Trace->Retranslate();
    if (FShowing) { // the docks' titles are the new language's now, without the mark
        FPresent.VariablesTitle = W.RunDock(rdVariables)->windowTitle();
        FPresent.ArraysTitle = W.RunDock(rdArrays)->windowTitle();
        FPresent.OutputTitle = W.RunDock(rdOutput)->windowTitle();
        FPresent.WatchesTitle = Run.Debug()->dcpWatches->windowTitle();
        MarkAsHistory(true);
        ShowWatches(FHistory->StateAfter(FStep)); // their messages in the new language
    }
    UpdateTimeline();
}

// ---- Recording ---------------------------------------------------------------------------

void TAlgorithmsHistory::ShowViewPreferences() {
    const TViewPreferences view = ViewPreferences();
    Trace->cbxTraceLayout->setCurrentIndex(view.TraceLayout == tcDeskCheck ? 1 : 0);
    SetTimelineShown(view.TimelineShown);
}

bool TAlgorithmsHistory::InUse() const {
    return !dcpTrace->isHidden() || !tlbTimeline->isHidden();
}

void TAlgorithmsHistory::SetTimelineShown(bool shown) {
    tlbTimeline->setVisible(shown);
    if (actViewTimeline->isChecked() != shown)
        actViewTimeline->setChecked(shown);
    ViewPreferences().TimelineShown = shown;
    UpdateRecording();
}

// The component reads the pointer when a pass starts; it is changed only between passes.
// Every run records, so a trace table or timeline opened after a run still shows it (the
// recorder's cost is bounded, bench/README.md).
void TAlgorithmsHistory::UpdateRecording() {
    if (W.Algorithm().Status() == rsIdle && Run.Controller().Idle())
        W.Algorithm().History = FHistory.get();
}

void TAlgorithmsHistory::RunGoingOn() {
    if (FShowing)
        ReturnToPresent();
    if (!Run.Controller().Idle())
        return;
    // A new pass: it records, and the trace starts over.
    UpdateRecording();
    FRecorded = true;
    FUsable = true;
    Trace->SetTextChanged(false);
    if (TfrmEditor *editor = W.ActiveEditor()) {
        FRecordedSource = editor->Lines();
        FRecordedName =
            editor->FileName.isEmpty() ? editor->Caption() : QFileInfo(editor->FileName).fileName();
    }
    if (FRunEditor != W.ActiveEditor()) {
        if (FRunEditor)
            disconnect(FRunEditor, &TfrmEditor::OnTextChange, this, nullptr);
        FRunEditor = W.ActiveEditor();
        if (FRunEditor)
            connect(FRunEditor, &TfrmEditor::OnTextChange, this, &TAlgorithmsHistory::DocumentChanged);
    }
    Trace->Model->SetHistory(FHistory.get());
    UpdateTimeline();
}

// After the run, an edited text no longer has the lines the history names.
void TAlgorithmsHistory::DocumentChanged() {
    if (Run.Controller().Idle() && !FShowing) {
        FUsable = false;
        // The table's line numbers are those of the recorded text, which the report prints.
        Trace->SetTextChanged(FRecorded);
        UpdateTimeline();
    }
}

void TAlgorithmsHistory::Paused() {
    if (dcpTrace->isVisible())
        RefreshTrace();
    UpdateTimeline();
}

void TAlgorithmsHistory::PassFinished() {
    if (FShowing)
        ReturnToPresent();
    if (dcpTrace->isVisible())
        RefreshTrace();
    UpdateTimeline();
}

// ---- The trace panel ---------------------------------------------------------------------

void TAlgorithmsHistory::RefreshTrace() {
    if (FRecorded)
        Trace->Refresh();
}

void TAlgorithmsHistory::ExportTrace() {
    QFileDialog dialog(&W.Frame(), UserMessage("TraceExportCaption"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), QStringLiteral("* (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    const QStringList chosen = Prompter().ChooseFiles(&dialog);
    if (chosen.isEmpty())
        return;
    if (!Trace->ExportCsv(chosen.front()))
        Prompter().Error(&W.Frame(), QGuiApplication::applicationDisplayName(),
                         UserMessage("TraceExportFailed", {QDir::toNativeSeparators(chosen.front())}));
}

// ---- The timeline ------------------------------------------------------------------------

QString TAlgorithmsHistory::NothingToShowReason() const {
    if (!FRecorded)
        return UserMessage("TimelineNoRun");
    if (!FRunEditor)
        return UserMessage("TimelineDocumentClosed");
    if (FRunEditor != W.ActiveEditor())
        return UserMessage("TimelineOtherDocument", {FRunEditor->Caption()});
    if (!FUsable)
        return UserMessage("TimelineEdited");
    return UserMessage("TimelineNoSteps");
}

bool TAlgorithmsHistory::Browsable() const {
    return FRecorded && FUsable && FRunEditor && FRunEditor == W.ActiveEditor() &&
           !Run.Controller().Running() && FHistory->Steps() > 0;
}

// The slider's last position, the run as it is: after the last step when every step was
// recorded, else one beyond the last recorded one.
uint64_t TAlgorithmsHistory::PresentPosition() const {
    return FHistory->Truncated() ? FHistory->LastRecordedStep() + 1 : FHistory->Steps();
}

void TAlgorithmsHistory::UpdateTimeline() {
    const bool browsable = Browsable();
    const uint64_t present = browsable ? PresentPosition() : 0;
    FMovingSlider = true;
    sldTimeline->setEnabled(browsable);
    sldTimeline->setRange(0, int(std::min<uint64_t>(present, INT_MAX)));
    sldTimeline->setValue(int(std::min<uint64_t>(FShowing ? FStep : present, INT_MAX)));
    FMovingSlider = false;
    if (FShowing)
        lblTimelineStep->setText(UserMessage("TimelineStep", {qulonglong(FStep), qulonglong(present)}));
    else if (browsable)
        lblTimelineStep->setText(UserMessage("TimelinePresent", {qulonglong(FHistory->Steps())}));
    else
        lblTimelineStep->clear();
}

void TAlgorithmsHistory::SyncTimeline() {
    // A pause is shown before its status arrives: the bar follows when the status does.
    const bool browsable = Browsable();
    if (browsable != sldTimeline->isEnabled() ||
        (browsable && !FShowing &&
         uint64_t(sldTimeline->maximum()) != std::min<uint64_t>(PresentPosition(), INT_MAX)))
        UpdateTimeline();
}

void TAlgorithmsHistory::StepBack() {
    if (Run.Controller().Running())
        return;
    if (!Browsable()) {
        W.ShowHint(NothingToShowReason());
        return;
    }
    const uint64_t from = FShowing ? FStep : PresentPosition();
    if (from == 0) {
        QApplication::beep();
        return;
    }
    GoToStep(from - 1);
}

void TAlgorithmsHistory::StepForward() {
    // Forward only through the past: from the present there is nowhere to go.
    if (!FShowing || Run.Controller().Running())
        return;
    GoToStep(FStep + 1);
}

void TAlgorithmsHistory::GoToStep(uint64_t step) {
    if (!Browsable())
        return;
    if (step >= PresentPosition()) {
        ReturnToPresent();
        return;
    }
    if (!FShowing) {
        TakePresent();
        Run.Debug()->StopAnimation(); // the user looks back: an animated run waits
        FShowing = true;
        if (FRunEditor)
            FRunEditor->sedEditor->setReadOnly(true);
    }
    FStep = step;
    ShowState(FHistory->StateAfter(step));
    MarkAsHistory(true);
    UpdateTimeline();
    Trace->ShowStep(step);
}

void TAlgorithmsHistory::ReturnToPresent() {
    FSliderTimer->stop();
    if (!FShowing) {
        UpdateTimeline();
        return;
    }
    TRunPanels &panels = *Run.Panels();
    panels.ClearChangeMarks();
    QTableWidget *grid = panels.grdVariables;
    for (int row = 0; row < grid->rowCount() && row < FPresent.Values.size(); ++row)
        if (grid->item(row, 1)->text() != FPresent.Values[row])
            panels.SetVariable(grid->item(row, 0)->text(), FPresent.Values[row]);
    for (TArrayTable *table : panels.ArrayTables()) {
        const auto cells = FPresent.Cells.find(table->ArrayName());
        if (cells == FPresent.Cells.end())
            continue;
        std::vector<TArrayCell> changed;
        for (const TArrayCell &cell : cells->second) {
            const int row = table->ArrayModel()->RowOf(cell.First);
            const int column = table->ArrayModel()->ColumnOf(cell.Second);
            if (row >= 0 && column >= 0 && table->CellText(row, column) != cell.Text)
                changed.push_back(cell);
        }
        if (!changed.empty())
            table->SetCells(changed);
    }
    panels.ClearChangeMarks();
    panels.UpdateIndexPointers(); // they follow the values the grid now shows
    panels.memOutput->ClearSelection();
    panels.memOutput->SetCurrentLineCount(-1);
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->setRowHidden(row, false);
    if (FRunEditor) {
        FRunEditor->SetActiveLine(FPresent.Line, FPresent.Column);
        if (FPresent.Line > 0)
            FRunEditor->GotoLine(FPresent.Line);
        FRunEditor->sedEditor->setReadOnly(FPresent.ReadOnly);
    }
    FShowing = false;
    MarkAsHistory(false);
    FPresent = TPresent{};
    Trace->ShowStep(0);
    UpdateTimeline();
}

// ---- Showing a state ---------------------------------------------------------------------

void TAlgorithmsHistory::TakePresent() {
    TRunPanels &panels = *Run.Panels();
    FPresent = TPresent{};
    QTableWidget *grid = panels.grdVariables;
    for (int row = 0; row < grid->rowCount(); ++row)
        FPresent.Values << grid->item(row, 1)->text();
    for (TArrayTable *table : panels.ArrayTables()) {
        std::vector<TArrayCell> &cells = FPresent.Cells[table->ArrayName()];
        const std::vector<int> &rows = table->RowIndices();
        const std::vector<int> &columns = table->ColumnNumbers();
        cells.reserve(rows.size() * columns.size());
        for (size_t c = 0; c < columns.size(); ++c)
            for (size_t r = 0; r < rows.size(); ++r)
                cells.push_back({rows[r], columns[c], table->CellText(int(r), int(c))});
    }
    if (FRunEditor) {
        FPresent.Line = FRunEditor->ActiveLine();
        FPresent.Column = FRunEditor->ActiveColumn();
        FPresent.ReadOnly = FRunEditor->sedEditor->isReadOnly();
    }
    FPresent.VariablesTitle = W.RunDock(rdVariables)->windowTitle();
    FPresent.ArraysTitle = W.RunDock(rdArrays)->windowTitle();
    FPresent.OutputTitle = W.RunDock(rdOutput)->windowTitle();
    FPresent.WatchesTitle = Run.Debug()->dcpWatches->windowTitle();
}

// The panels show the state's values where they differ from what they show, so the cells a
// step changed are the ones marked, as at a pause. Values not yet set at that step are empty.
void TAlgorithmsHistory::ShowState(const THistoryState &state) {
    TRunPanels &panels = *Run.Panels();
    panels.ClearChangeMarks();

    QHash<QString, QString> values;
    for (const auto &[name, value] : state.Variables)
        values.insert(FromCore(name).toUpper(), TraceValueText(value).left(TRunPanels::MaxValueLength));
    QTableWidget *grid = panels.grdVariables;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString key = grid->item(row, 0)->data(Qt::UserRole).toString();
        const QString text = values.value(key);
        if (grid->item(row, 1)->text() != text)
            panels.SetVariable(grid->item(row, 0)->text(), text);
        // A variable that did not exist yet at that step is not there.
        grid->setRowHidden(row, !values.contains(key));
    }

    std::map<QString, const std::map<TArrayOfInteger, Value> *> arrays;
    for (const auto &[name, elements] : state.Arrays)
        arrays[FromCore(name).toUpper()] = &elements;
    for (TArrayTable *table : panels.ArrayTables()) {
        const std::vector<int> &rows = table->RowIndices();
        const std::vector<int> &columns = table->ColumnNumbers();
        if (columns.empty())
            continue;
        // A one-coordinate element sits in column 1, or in the table's first column.
        const int single = table->ArrayModel()->ColumnOf(1) >= 0 ? 1 : columns.front();
        std::map<std::pair<int, int>, QString> wanted;
        if (const auto found = arrays.find(table->ArrayName().toUpper()); found != arrays.end())
            for (const auto &[coords, value] : *found->second)
                if (coords.size() == 1 || coords.size() == 2)
                    wanted[{coords[0], coords.size() == 2 ? coords[1] : single}] =
                        TraceValueText(value).left(TRunPanels::MaxValueLength);
        std::vector<TArrayCell> cells;
        for (size_t c = 0; c < columns.size(); ++c)
            for (size_t r = 0; r < rows.size(); ++r) {
                const auto it = wanted.find({rows[r], columns[c]});
                const QString text = it == wanted.end() ? QString() : it->second;
                if (table->CellText(int(r), int(c)) != text)
                    cells.push_back({rows[r], columns[c], text});
            }
        if (!cells.empty())
            table->SetCells(cells);
    }
    panels.ShowChangeMarks();
    panels.UpdateIndexPointers(); // they follow the values the grid now shows

    TOutputView *output = panels.memOutput;
    const int written = int(std::min<size_t>(state.WrittenLines, size_t(output->LineCount())));
    output->SetCurrentLineCount(written); // what was not written yet is greyed
    if (written > 0) {
        output->SetSelection({0, 0}, {written - 1, int(output->Line(written - 1).size())});
        output->EnsureVisible({written - 1, 0});
    } else {
        output->ClearSelection();
    }

    if (FRunEditor) {
        FRunEditor->SetActiveLine(state.Line > 0 ? state.Line : -1, state.Column);
        if (state.Line > 0)
            FRunEditor->GotoLine(state.Line);
    }
    ShowWatches(state);
}

void TAlgorithmsHistory::ShowWatches(const THistoryState &state) {
    TWatchPanel &watches = *Run.Debug()->Watches;
    watches.ShowPast(W.Algorithm().WatchesAfter(state, watches.Entries()));
}

// The panels that show the past say so in their titles and on a tinted background (Tint).
void TAlgorithmsHistory::MarkAsHistory(bool on) {
    W.ScheduleEnabling(); // step forward is there only while a past step is shown
    TRunPanels &panels = *Run.Panels();
    Tint(panels.grdVariables, on);
    Tint(panels.grdArray, on);
    Tint(Run.Debug()->Watches->grdWatches, on);
    if (!on)
        Run.Debug()->Watches->ShowPresent();
    if (FPresent.VariablesTitle.isEmpty())
        return;
    const QString suffix =
        on ? QStringLiteral(" — ") + UserMessage("TimelineHistory", {qulonglong(FStep)}) : QString();
    W.RunDock(rdVariables)->setWindowTitle(FPresent.VariablesTitle + suffix);
    W.RunDock(rdArrays)->setWindowTitle(FPresent.ArraysTitle + suffix);
    W.RunDock(rdOutput)->setWindowTitle(FPresent.OutputTitle + suffix);
    Run.Debug()->dcpWatches->setWindowTitle(FPresent.WatchesTitle + suffix);
}
