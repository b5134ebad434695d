/*
 * Builds the trace panel: a bar with a layout choice, a name filter and an export button, a hidden
 * red note, and a read-only table over a TTraceModel parented to that table. The combo box and the
 * filter edit feed the model directly, while the export button and an activated row only become
 * the panel's signals for the window to act on. Refresh pulls new rows into the model and keeps
 * the view on the last row if it was already there. ShowStep finds a step's row by binary search
 * over rows kept in step order. ShowNote rebuilds the note whenever truncation, the text-changed
 * flag or the language may have changed it.
 */
#include "fm_Trace.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>

#include "frm_RunPanels.h"
#include "unt_Accessibility.h"
#include "unt_Localization.h"
#include "vlm_Encoding.h"

// ---- The table ---------------------------------------------------------------------------

TTraceView::TTraceView(QWidget *parent) : QTableView(parent) {
    // No cell opens an editor, so a double click or Enter reaches only the activated signal that
    // the panel turns into a step.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    // A million rows: every row is one line high, never measured one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height is the font's line plus 6 pixels, fixed so the header never sizes rows from their
    // contents.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
}

void TTraceView::CopySelection() const {
    // An empty selection gives empty text, and the clipboard then keeps what it had.
    const QString text = SelectedCellsText(this);
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Ctrl+C copies the rows, not the document's selection: the table claims the key first.
bool TTraceView::event(QEvent *event) {
    // Accepting the override stops a window-wide Copy shortcut from taking the key, so it arrives
    // as a key press in keyPressEvent below.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void TTraceView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    // Every other key keeps the table's own navigation and selection.
    QTableView::keyPressEvent(event);
}

// ---- The panel ---------------------------------------------------------------------------

TfmTrace::TfmTrace(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmTrace"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);

    cbxTraceLayout = new QComboBox(this);
    cbxTraceLayout->setObjectName(QStringLiteral("cbxTraceLayout"));
    // The order matters: index 1 selects the desk-check layout in the connect below, and any other
    // index selects one row per change.
    cbxTraceLayout->addItems({QStringLiteral("Řádek pro každou změnu"), QStringLiteral("Tabulka trasování")});
    SetAccessibleElementName(cbxTraceLayout);
    bar->addWidget(cbxTraceLayout);

    lblTraceFilter = new QLabel(QStringLiteral("&Jména:"), this);
    lblTraceFilter->setObjectName(QStringLiteral("lblTraceFilter"));
    bar->addWidget(lblTraceFilter);
    edtTraceFilter = new QLineEdit(this);
    edtTraceFilter->setObjectName(QStringLiteral("edtTraceFilter"));
    edtTraceFilter->setClearButtonEnabled(true);
    SetAccessibleElementName(edtTraceFilter);
    lblTraceFilter->setBuddy(edtTraceFilter);
    bar->addWidget(edtTraceFilter, 1);

    btnTraceExport = new QPushButton(QStringLiteral("&Exportovat CSV..."), this);
    btnTraceExport->setObjectName(QStringLiteral("btnTraceExport"));
    bar->addWidget(btnTraceExport);

    lblTraceNote = new QLabel(this);
    lblTraceNote->setObjectName(QStringLiteral("lblTraceNote"));
    lblTraceNote->setAccessibleDescription(lblTraceNote->objectName());
    lblTraceNote->setWordWrap(true);
    lblTraceNote->setStyleSheet(QStringLiteral("color: #b00000"));
    // It stays hidden until ShowNote has some text for it.
    lblTraceNote->hide();
    layout->addWidget(lblTraceNote);

    grdTrace = new TTraceView(this);
    grdTrace->setObjectName(QStringLiteral("grdTrace"));
    SetAccessibleElementName(grdTrace);
    // Parented to the view, the model is deleted together with it.
    Model = new TTraceModel(grdTrace);
    grdTrace->setModel(Model);
    layout->addWidget(grdTrace, 1);

    connect(cbxTraceLayout, &QComboBox::currentIndexChanged, this, [this](int index) {
        Model->SetLayout(index == 1 ? TTraceModel::tlDeskCheck : TTraceModel::tlChanges);
    });
    connect(edtTraceFilter, &QLineEdit::textChanged, Model, &TTraceModel::SetFilter);
    connect(btnTraceExport, &QPushButton::clicked, this, &TfmTrace::ExportRequested);
    connect(grdTrace, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        // A row whose step is 0 emits nothing, because 0 means no step, as in ShowStep.
        if (const uint64_t step = Model->StepOfRow(index.row()))
            emit StepActivated(step);
    });
    Retranslate();
}

void TfmTrace::Refresh() {
    QScrollBar *scroll = grdTrace->verticalScrollBar();
    // This is read before Model->Refresh, because new rows raise the maximum. An empty table has
    // value and maximum both 0, so it counts as being at the end.
    const bool atEnd = scroll->value() == scroll->maximum();
    Model->Refresh();
    if (atEnd && Model->rowCount() > 0)
        grdTrace->scrollToBottom();
    ShowNote();
}

void TfmTrace::ShowStep(uint64_t step) {
    // The mark is set first, so step 0 clears it and returns without touching the selection.
    Model->SetShownStep(step);
    if (step == 0)
        return;
    // Rows are in the order of their steps.
    int low = 0, high = Model->rowCount();
    // This finds the first row whose step is not less than the one asked for. With steps 3, 3, 5,
    // 8, step 5 gives row 2 and step 4 also gives row 2.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (Model->StepOfRow(middle) < step)
            low = middle + 1;
        else
            high = middle;
    }
    // When no row has the step, the row before is taken. Step 4 moves from row 2 to row 1, step 9
    // moves from rowCount 4 to row 3, and step 2 gives -1.
    if (low >= Model->rowCount() || Model->StepOfRow(low) != step)
        --low;
    if (low < 0) {
        grdTrace->clearSelection();
        return;
    }
    grdTrace->selectRow(low);
    grdTrace->scrollTo(Model->index(low, 0), QAbstractItemView::PositionAtCenter);
}

void TfmTrace::ShowNote() {
    QStringList notes;
    // Without a history there is no bound to report. If the message cannot be formatted, the bare
    // count still shows.
    if (Model->History() && Model->Truncated()) {
        try {
            notes << FormatMessage(QStringLiteral("TraceBound"), {int(Model->History()->Count())});
        } catch (const std::exception &) {
            notes << QString::number(Model->History()->Count());
        }
    }
    // The line-number note refers to a recorded run, so it needs a history.
    if (FTextChanged && Model->History())
        notes << GetMessageText(QStringLiteral("TraceTextChanged"));
    lblTraceNote->setText(notes.join(u' '));
    lblTraceNote->setVisible(!notes.isEmpty());
}

void TfmTrace::SetTextChanged(bool changed) {
    FTextChanged = changed;
    ShowNote();
}

void TfmTrace::Retranslate() {
    edtTraceFilter->setPlaceholderText(GetMessageText(QStringLiteral("TraceFilterHint")));
    // ShowNote runs first so the note follows the new language. The header range runs from 0 to
    // the last column, and qMax keeps it valid when there are no columns.
    ShowNote();
    // Captions come from the message table: ask the view to read them again.
    emit Model->headerDataChanged(Qt::Horizontal, 0, qMax(0, Model->columnCount() - 1));
}

bool TfmTrace::ExportCsv(const QString &fileName) const {
    // Written a block of rows at a time: a full history's table held whole, as texts, would
    // take many times the memory of the history itself.
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit. Every early
    // return leaves the target as it was.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int columns = Model->columnCount(), rows = Model->rowCount();
    // One vector of cells is reused for every row.
    std::vector<std::string> cells(static_cast<size_t>(columns));
    std::string block;
    auto flush = [&] {
        // A short write counts as a failure.
        const bool written = file.write(block.data(), qint64(block.size())) == qint64(block.size());
        block.clear();
        return written;
    };
    for (int c = 0; c < columns; ++c)
        cells[size_t(c)] = Model->ColumnCaption(c).toStdString();
    // The captions go first as the header record.
    AppendCsvRecord(block, cells);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            cells[size_t(c)] = Model->CellText(r, c).toStdString();
        AppendCsvRecord(block, cells);
        // The block is written out once it reaches 1 MiB (1 << 20 = 1048576 bytes).
        if (block.size() >= (1u << 20) && !flush())
            return false;
    }
    // The last partial block is flushed before the commit, and the && skips the commit when that
    // flush fails.
    return flush() && file.commit();
}
