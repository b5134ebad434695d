/*
 * Builds and feeds the panels a run shows: the output text, the error list, the variables grid and
 * one array table per array, each in a tab. TRunPanels creates the four widgets without a parent,
 * and AttachDocks hands them to docks. Run events come in through SetVariable, SetArrayElements,
 * AddOutputLines and AddErrorLine; variables and arrays are matched by upper-cased name. After a
 * batch, ShowChangeMarks marks and scrolls to what changed since the last ClearChangeMarks, and
 * UpdateIndexPointers turns the current values of index variables into header marks on the arrays.
 * The grids take Ctrl+C for themselves and copy their selected cells as tab-separated lines.
 */
#include "frm_RunPanels.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTabBar>

#include <algorithm>
#include <map>
#include <set>

#include "unt_Accessibility.h"
#include "unt_Localization.h"

// ---------------------------------------------------------------------------------------
// Tables

TPanelTable::TPanelTable(QWidget *parent) : QTableWidget(parent) {
    // Cells are read-only, and several can be selected so they can be copied; Tab moves from cell
    // to cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    // A language file sets the captions after the columns were sized.
    connect(model(), &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal)
            FitCaptions();
    });
}

// Widens each column to the larger of the header's own size hint and its caption's bold width plus
// the margins. A column is never narrowed, and a stretched last column is left alone.
void TPanelTable::FitCaptions() {
    QHeaderView *header = horizontalHeader();
    // The style draws a caption inside a margin on either side; the caption of a marked
    // column is bold.
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // For example, a style header margin of 4 gives 2*4+2 = 10 pixels on top of the caption's
    // width.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    // The stretched last column takes the room that is left; the others grow to their caption.
    const int last = header->stretchLastSection() ? columnCount() - 1 : -1;
    for (int column = 0; column < columnCount(); ++column) {
        const QTableWidgetItem *item = horizontalHeaderItem(column);
        const int needed = std::max(header->sectionSizeHint(column),
                                    item ? metrics.horizontalAdvance(item->text()) + margins : 0);
        if (column != last && header->sectionSize(column) < needed)
            header->resizeSection(column, needed);
    }
}

// The base class applies the new font first; only then do the caption widths measured in it mean
// anything.
void TPanelTable::changeEvent(QEvent *event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitCaptions();
}

namespace {

// Ctrl+C in a grid copies the grid's cells, not the document's selection: the grid claims
// the key before the window's copy command sees it.
bool ClaimsCopyKey(QEvent *event) {
    // ShortcutOverride comes before any shortcut fires. Accepting it sends the key on as a normal
    // key press to keyPressEvent, so the window's copy action never triggers.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy))
        return false;
    event->accept();
    return true;
}

} // namespace

// Builds the bounding grid of the selection: every row and every column holding a selected cell,
// in ascending order. Unselected cells inside that grid give empty fields. Example: selecting
// (0,0)="a" and (1,2)="f" gives rows {0,1} and columns {0,2}, so the text is "a\t" then "\tf".
QString SelectedCellsText(const QAbstractItemView *view) {
    // A view with no selection model copies nothing and gives an empty string.
    const QModelIndexList selected =
        view->selectionModel() ? view->selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return {};
    std::set<int> rows, columns;
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex &index : selected) {
        rows.insert(index.row());
        columns.insert(index.column());
        cells.insert({index.row(), index.column()});
    }
    const QAbstractItemModel *model = view->model();
    QStringList lines;
    for (int row : rows) {
        QStringList fields;
        for (int column : columns)
            fields << (cells.count({row, column}) ? model->index(row, column).data().toString() : QString());
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

// With nothing selected, the clipboard is not touched, so whatever it held stays.
void TPanelTable::CopySelection() const {
    if (!selectedIndexes().isEmpty())
        QApplication::clipboard()->setText(SelectedCellsText());
}

bool TPanelTable::event(QEvent *event) {
    // Once ClaimsCopyKey takes the override, the base class never sees that event and true is
    // returned.
    return ClaimsCopyKey(event) || QTableWidget::event(event);
}

void TPanelTable::keyPressEvent(QKeyEvent *event) {
    // The copy key claimed in event() arrives here as a plain key press.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// The object name is the array's name. Columns start at 25 pixels and can be made no narrower,
// rows keep a fixed height, and sorting stays off so rows keep the model's order.
TArrayTable::TArrayTable(const QString &arrayName, QWidget *parent)
    : QTableView(parent), FArrayName(arrayName), FModel(new TArrayModel(this)) {
    setObjectName(arrayName);
    SetAccessibleElementName(this);
    setModel(FModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setMinimumSectionSize(25);
    horizontalHeader()->setDefaultSectionSize(25);
    horizontalHeader()->setSectionsMovable(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setMinimumWidth(25);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSortingEnabled(false);
}

// SetCells on the model returns a position in RowIndices() when the batch brought a new row, and a
// negative value otherwise. The focus step keeps the row's array index instead, so it can find the
// row again even if more rows come in first.
void TArrayTable::SetCells(const std::vector<TArrayCell> &cells) {
    const int newRow = FModel->SetCells(cells);
    // The narrow columns grow to show the value whole; they never shrink during a run.
    // Measuring a text is slow, so only a text longer than any before in its column is.
    std::map<int, int> widths;
    QFont bold = font(); // a value marked at a pause is bold, and must fit then too
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A batch tends to run down one column, so the entry in FLongestText is looked up again only
    // when the column number changes.
    int lastColumn = 0, *longestInColumn = nullptr; // a batch keeps to few columns
    for (const TArrayCell &cell : cells) {
        if (!longestInColumn || cell.Second != lastColumn) {
            lastColumn = cell.Second;
            longestInColumn = &FLongestText[cell.Second];
        }
        int &longest = *longestInColumn;
        if (cell.Text.size() <= longest)
            continue;
        longest = int(cell.Text.size());
        int &width = widths[cell.Second];
        // The 8 pixels are padding. Several long texts in one column keep only the widest
        // measurement.
        width = std::max(width, metrics.horizontalAdvance(cell.Text) + 8);
    }
    for (const auto &[number, needed] : widths) {
        // cell.Second is the array's column number. ColumnOf gives the view column for it, or -1
        // when the model shows no such column.
        const int column = FModel->ColumnOf(number);
        if (column >= 0 && needed > columnWidth(column))
            setColumnWidth(column, needed);
    }
    if (newRow >= 0) {
        FNewestRow = FModel->RowIndices()[size_t(newRow)];
        // FFocusQueued merges new rows into one queued call until that call runs. That single call
        // then focuses the newest row.
        if (!FFocusQueued) {
            FFocusQueued = true;
            QMetaObject::invokeMethod(this, &TArrayTable::FocusNewestRow, Qt::QueuedConnection);
        }
    }
}

// A new row takes the focus in its first cell, without touching the selection and without
// scrolling: the student keeps the first rows in view while an array fills.
void TArrayTable::FocusNewestRow() {
    // Cleared first, so a row coming in after this call queues a new focus.
    FFocusQueued = false;
    const int row = FModel->RowOf(FNewestRow);
    // The row may have gone, for example after the panels were cleared, between queueing this call
    // and running it.
    if (row < 0 || FModel->columnCount() == 0)
        return;
    // With auto-scroll on, setCurrentIndex would scroll to the cell. It is turned off for that one
    // call and then put back as it was.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(FModel->index(row, 0), QItemSelectionModel::NoUpdate);
    setAutoScroll(autoScroll);
}

void TArrayTable::SetAlignment(Qt::Alignment alignment) {
    FModel->SetAlignment(alignment);
}

// Both scrolls are queued so the view has laid out the batch's rows first. The pointer scroll is
// queued second, so it runs last and decides where the view ends up.
void TArrayTable::ShowChangeMarks() {
    FModel->ShowChangeMarks();
    const auto [row, column] = FModel->LastChange();
    // LastChange gives -1 when no cell has changed since the marks were cleared.
    if (row >= 0 && column >= 0)
        QMetaObject::invokeMethod(
            this, [this, index = QPersistentModelIndex(FModel->index(row, column))] { scrollTo(index); },
            Qt::QueuedConnection);
    // Then the index pointers: the row (and column) the first of them names comes into view,
    // which a pause is mostly about.
    const std::vector<int> rows = FModel->PointedSections(Qt::Vertical);
    const std::vector<int> columns = FModel->PointedSections(Qt::Horizontal);
    if (rows.empty() && columns.empty())
        return;
    // When only one kind of pointer exists, the other coordinate comes from the last change, or 0
    // if there was none. Example: a column pointer on 4 with the last change in row 7 gives (7,4);
    // with no change it gives (0,4).
    const int pointedRow = rows.empty() ? std::max(0, row) : rows.front();
    const int pointedColumn = columns.empty() ? std::max(0, column) : columns.front();
    QMetaObject::invokeMethod(
        this,
        [this, index = QPersistentModelIndex(FModel->index(pointedRow, pointedColumn))] {
            // The index turns invalid if the model is reset before the call runs, and then nothing
            // scrolls.
            if (index.isValid())
                scrollTo(index);
        },
        Qt::QueuedConnection);
}

void TArrayTable::ClearChangeMarks() {
    FModel->ClearChangeMarks();
}

// Returns what the model reports about whether the pointers changed. The header sizing below
// happens on every call, changed or not.
bool TArrayTable::SetIndexPointers(std::vector<TIndexPointer> rows, std::vector<TIndexPointer> columns) {
    const bool changed = FModel->SetIndexPointers(std::move(rows), std::move(columns));
    // A header measures only some of its sections for its size, and a pointer may stand
    // anywhere (also on a row a later batch brings, its value unchanged): so the room a
    // pointed header needs is given here, in the bold it is drawn in, each time.
    QFont bold = verticalHeader()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int section : FModel->PointedSections(Qt::Vertical)) {
        const QString text = FModel->headerData(section, Qt::Vertical, Qt::DisplayRole).toString();
        // The 12 pixels are padding. The header's minimum width only ever grows.
        const int width = metrics.horizontalAdvance(text) + 12;
        if (width > verticalHeader()->minimumWidth())
            verticalHeader()->setMinimumWidth(width);
    }
    for (int section : FModel->PointedSections(Qt::Horizontal)) {
        const QString text = FModel->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        // metrics.size measures the caption in bold, all of its lines. It can raise the header's
        // height and widen that column, but never lowers or narrows either.
        const QSize size = metrics.size(0, text) + QSize(12, 8);
        if (size.height() > horizontalHeader()->minimumHeight())
            horizontalHeader()->setMinimumHeight(size.height());
        if (size.width() > columnWidth(section))
            setColumnWidth(section, size.width());
    }
    return changed;
}

// Copies only when something is selected, so otherwise the clipboard keeps what it held.
void TArrayTable::CopySelection() const {
    if (selectionModel()->hasSelection())
        QApplication::clipboard()->setText(SelectedCellsText());
}

bool TArrayTable::event(QEvent *event) {
    return ClaimsCopyKey(event) || QTableView::event(event);
}

// Enter moves to the next cell, as Tab does (wrapping to the next row).
void TArrayTable::keyPressEvent(QKeyEvent *event) {
    // The copy key claimed in event() arrives here.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    // Only a plain Enter moves to the next cell; with any modifier held, the key goes to the base
    // class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // At the last cell moveCursor can give an invalid index; the current cell then stays. The
        // key is accepted either way.
        QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
        if (next.isValid())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Example: 5 VisibleRows at a RowHeight of 20 with a 24-pixel tab bar gives 6*20+24+8 = 152. The
// hint is never lower than QTabWidget's own.
QSize TArrayTabs::sizeHint() const {
    // The rows, the table's header, the tab bar and a frame.
    const int height = (VisibleRows + 1) * RowHeight() + tabBar()->sizeHint().height() + 8;
    return QSize(QTabWidget::sizeHint().width(), std::max(QTabWidget::sizeHint().height(), height));
}

// ---------------------------------------------------------------------------------------
// Panels

TRunPanels::TRunPanels(QObject *parent) : QObject(parent) {
    // The widgets are created without a parent. AttachDocks moves them into docks, and the
    // destructor frees any that were never docked.
    memOutput = new TOutputView;
    memOutput->setObjectName(QStringLiteral("memOutput"));
    // A runaway write loop ends the panel's text with "…" instead of taking the window's memory.
    memOutput->SetByteLimit(MaxOutputBytes);
    memOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The monospace style hint picks another fixed-width font if Courier New is missing, so output
    // columns still line up.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    memOutput->setFont(mono);
    SetAccessibleElementName(memOutput);

    lboErrors = new QListWidget;
    lboErrors->setObjectName(QStringLiteral("lboErrors"));
    lboErrors->setAutoFillBackground(true);
    SetAccessibleElementName(lboErrors);
    // An item holds its line in UserRole and its column in UserRole+1. A line of 0 or less means
    // the message has no place, and activating it does nothing.
    auto activate = [this](QListWidgetItem *item) {
        int line = item->data(Qt::UserRole).toInt();
        int column = item->data(Qt::UserRole + 1).toInt();
        if (line > 0)
            emit ErrorActivated(line, column);
    };
    // One click is enough to go to the error's place; a long message wraps.
    connect(lboErrors, &QListWidget::itemClicked, this, activate);
    connect(lboErrors, &QListWidget::itemDoubleClicked, this, activate);
    // itemActivated also covers Enter on the keyboard.
    connect(lboErrors, &QListWidget::itemActivated, this, activate);
    lboErrors->setWordWrap(true);
    // Adjust lays the items out again on every resize, so wrapped messages re-wrap to the new
    // width.
    lboErrors->setResizeMode(QListView::Adjust);
    lboErrors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    grdVariables = new TPanelTable;
    grdVariables->setObjectName(QStringLiteral("grdVariables"));
    grdVariables->setColumnCount(2);
    // These built-in captions can be replaced by a language file; TPanelTable then fits the
    // columns to the new captions.
    grdVariables->setHorizontalHeaderLabels({QStringLiteral("Proměnná"), QStringLiteral("Hodnota")});
    grdVariables->verticalHeader()->hide();
    grdVariables->setWordWrap(true);
    grdVariables->setColumnWidth(0, 80);
    // The name column starts at 80 pixels, and the value column fills the rest.
    grdVariables->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the grid instead of stepping between its two columns.
    grdVariables->setTabKeyNavigation(false);
    SetAccessibleElementName(grdVariables);

    grdArray = new TArrayTabs;
    grdArray->setObjectName(QStringLiteral("grdArray"));
    grdArray->setTabPosition(QTabWidget::North);
    grdArray->setDocumentMode(true);
    SetAccessibleElementName(grdArray);
    // Beside the tabs: the pointers of the shown array that point at none of its rows or columns.
    lblArrayPointers = new QLabel;
    lblArrayPointers->setObjectName(QStringLiteral("lblArrayPointers"));
    lblArrayPointers->setContentsMargins(6, 0, 6, 0);
    lblArrayPointers->setAccessibleDescription(lblArrayPointers->objectName()); // its name is its text
    grdArray->setCornerWidget(lblArrayPointers, Qt::TopRightCorner);
    // The label shows the notes of whichever tab is current.
    connect(grdArray, &QTabWidget::currentChanged, this, &TRunPanels::ShowPointersAside);

    // The QPointers turn null if a dock deletes its widget, so the destructor never touches freed
    // memory.
    FOwnedOutput = memOutput;
    FOwnedErrors = lboErrors;
    FOwnedVariables = grdVariables;
    FOwnedArrays = grdArray;
    // Leaves the panels in the same empty state as a reset between runs.
    ClearRunPanels();
}

// Putting a widget into a dock gives it a parent, so a parentless panel was never docked.
TRunPanels::~TRunPanels() {
    // Panels never put into a dock are ours to free; docks free the others.
    for (QPointer<QWidget> *owned : {&FOwnedOutput, &FOwnedErrors, &FOwnedVariables, &FOwnedArrays})
        if (*owned && !(*owned)->parent())
            delete owned->data();
}

void TRunPanels::AttachDocks(QDockWidget *output, QDockWidget *errors, QDockWidget *variables,
                             QDockWidget *arrays) {
    FOutputDock = output;
    FErrorsDock = errors;
    FVariablesDock = variables;
    FArraysDock = arrays;
    // A null dock leaves its panel undocked, and the panel is then freed by this object's
    // destructor.
    if (output)
        output->setWidget(memOutput);
    if (errors)
        errors->setWidget(lboErrors);
    if (variables)
        variables->setWidget(grdVariables);
    if (arrays)
        arrays->setWidget(grdArray);
}

void TRunPanels::ShowDock(QDockWidget *dock) {
    if (!dock)
        return;
    if (dock->isHidden())
        dock->show();
    dock->raise(); // also makes it the current tab when docks share a tabbed area
}

// Putting back the default palettes removes the error colour, and FErrorsMarked is reset so the
// next error colours the list again. Clearing FVariableRows together with the rows means names
// reused later get new rows.
void TRunPanels::ClearRunPanels() {
    ClearArrayViews();
    memOutput->Clear();
    lboErrors->clear();
    lboErrors->setPalette(QPalette());
    lboErrors->viewport()->setPalette(QPalette());
    FErrorsMarked = false;
    grdVariables->setRowCount(0);
    FVariableRows.clear();
    FChangedRows.clear();
    FMarkedRows.clear();
    FLastChangedRow = -1;
}

void TRunPanels::ClearArrayViews() {
    // Reset before the tables are deleted, since FClickTable would otherwise point at a freed
    // table.
    FClickTable = nullptr;
    FAnchorColumn = FLastClickedColumn = -1;
    while (grdArray->count() > 0) {
        QWidget *page = grdArray->widget(0);
        // The tab is removed before its page is deleted.
        grdArray->removeTab(0);
        delete page;
    }
    lblArrayPointers->clear();
}

void TRunPanels::AddOutputLine(const QString &text) {
    AddOutputLines({text});
}

void TRunPanels::AddOutputLines(const QStringList &lines) {
    // An empty list neither changes the text nor shows the dock.
    if (lines.isEmpty())
        return;
    memOutput->AppendLines(lines);
    ShowDock(FOutputDock);
}

int TRunPanels::OutputLineCount() const {
    return memOutput->LineCount();
}

// The first error since a clear paints the list light red. Both the widget and its viewport get
// the palette, since the items are drawn on the viewport. The dock is shown on every error.
void TRunPanels::AddErrorLine(const QString &text, int line, int column) {
    auto *item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, line);
    item->setData(Qt::UserRole + 1, column);
    lboErrors->addItem(item);
    if (!FErrorsMarked) {
        QPalette palette = lboErrors->palette();
        palette.setColor(QPalette::Base, QColor(255, 206, 206));
        lboErrors->setPalette(palette);
        lboErrors->viewport()->setPalette(palette);
        FErrorsMarked = true;
    }
    ShowDock(FErrorsDock);
}

// The value is cut to MaxValueLength. Names are matched by their upper-cased key, so "i" and "I"
// share one row, shown with the spelling that came first. Each call records the row as changed for
// the next ShowChangeMarks and as the row to scroll to.
void TRunPanels::SetVariable(const QString &name, const QString &valueText) {
    QString value = valueText.left(MaxValueLength);
    const QString key = name.toUpper();
    int row = FVariableRows.value(key, -1);
    // Rows are appended in the order variables are first assigned; UpdateIndexPointers reads
    // values through this row map.
    if (row < 0) {
        row = grdVariables->rowCount();
        FVariableRows.insert(key, row);
        grdVariables->insertRow(row);
        auto *nameItem = new QTableWidgetItem(name);
        nameItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        nameItem->setData(Qt::UserRole, key);
        grdVariables->setItem(row, 0, nameItem);
        auto *valueItem = new QTableWidgetItem;
        valueItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        valueItem->setTextAlignment(FValueAlignment);
        grdVariables->setItem(row, 1, valueItem);
    }
    FChangedRows.insert(row);
    FLastChangedRow = row;
    QTableWidgetItem *valueItem = grdVariables->item(row, 1);
    valueItem->setText(value);
    // The tooltip holds the whole value as well, since the stretched column may be narrower than
    // the text.
    valueItem->setToolTip(value);
    // Word wrap is on, so the row's height follows its value.
    grdVariables->resizeRowToContents(row);
}

// Only one or two coordinates are accepted. Example: {3} becomes First 3 with CoordCount 1, its
// column chosen by SetArrayElements; {2,5} becomes First 2, Second 5.
void TRunPanels::SetArrayElement(const QString &name, const std::vector<int> &coords,
                                 const QString &valueText) {
    if (coords.empty() || coords.size() > 2)
        return;
    SetArrayElements(name, {{coords[0], coords.size() == 2 ? coords[1] : 0, int(coords.size()), valueText}});
}

// The table is found or made at the first valid element, so a batch without a valid element
// creates no tab.
void TRunPanels::SetArrayElements(const QString &name, const std::vector<TElement> &elements) {
    std::vector<TArrayCell> cells;
    cells.reserve(elements.size());
    TArrayTable *table = nullptr;
    int firstColumn = 1; // where a one-coordinate element goes
    for (const TElement &element : elements) {
        if (element.CoordCount < 1 || element.CoordCount > 2)
            continue;
        if (!table) {
            table = ArrayView(name, true);
            // A one-coordinate element takes the table's first column when it has no column 1;
            // the batch adds columns only once it is all collected.
            if (table->columnCount() > 0 && table->ArrayModel()->ColumnOf(1) < 0)
                firstColumn = table->ColumnNumbers().front();
        }
        const int second = element.CoordCount == 2 ? element.Second : firstColumn;
        cells.push_back({element.First, second,
                         element.ValueText.size() > MaxValueLength ? element.ValueText.left(MaxValueLength)
                                                                   : element.ValueText});
    }
    if (table)
        table->SetCells(cells);
}

// Looks through the tabs in order, comparing upper-cased names. With create false, an unknown name
// gives null.
TArrayTable *TRunPanels::ArrayView(const QString &name, bool create) {
    const QString key = name.toUpper();
    for (int i = 0; i < grdArray->count(); ++i) {
        auto *table = static_cast<TArrayTable *>(grdArray->widget(i));
        if (table->ArrayName().toUpper() == key)
            return table;
    }
    if (!create)
        return nullptr;
    auto *table = new TArrayTable(name);
    // Row height comes from grdArray->RowHeight, which sizeHint also uses, so VisibleRows rows fit
    // the hinted height.
    table->setFont(grdVariables->font());
    // One line of text per row, as compact as a grid of numbers wants to be.
    table->verticalHeader()->setDefaultSectionSize(grdArray->RowHeight());
    table->SetAlignment(FArrayAlignment);
    QHeaderView *header = table->horizontalHeader();
    // Header clicks select whole columns by our own rules, not the view's.
    disconnect(header, &QHeaderView::sectionPressed, table, nullptr);
    disconnect(header, &QHeaderView::sectionEntered, table, nullptr);
    connect(header, &QHeaderView::sectionPressed, this, [this, table](int column) {
        ClickArrayColumn(table, column, QGuiApplication::keyboardModifiers());
    });
    grdArray->addTab(table, name);
    // A table beyond its caps says so on its tab, so no one takes it for the whole array.
    connect(table->ArrayModel(), &TArrayModel::CappedChanged, this, [this, table] {
        // The tab index is looked up when the signal fires, since earlier tabs may have been
        // removed since this connection was made.
        const int tab = grdArray->indexOf(table);
        QString note;
        try {
            note = FormatMessage(QStringLiteral("ArrayCapped"),
                                 {table->ArrayName(), int(TArrayModel::MaxCells)});
        } catch (const std::exception &) {
            note = table->ArrayName();
        }
        grdArray->setTabText(tab, note);
        grdArray->setTabToolTip(tab, note);
    });
    return table;
}

namespace {

// FormatMessage already falls back to the built-in text when a language file's does not
// fit; should that fail too, the text must still appear.
QString FormatOrPlain(const QString &key, const QVariantList &args, const QString &plain) {
    try {
        return FormatMessage(key, args);
    } catch (const std::exception &) {
        return plain;
    }
}

} // namespace

// Builds one note per pointer that the model reports as aside. whole[i] chooses between the
// PointerOutside and PointerNotIndex messages, and "name = value" is the fallback text. The notes
// are joined with " · ".
QString TRunPanels::PointersAside(const TArrayTable *table) const {
    std::vector<bool> whole;
    const std::vector<TIndexPointer> aside = table->ArrayModel()->PointersAside(&whole);
    QStringList notes;
    for (size_t i = 0; i < aside.size(); ++i)
        notes << FormatOrPlain(
            whole[i] ? QStringLiteral("PointerOutside") : QStringLiteral("PointerNotIndex"),
            {aside[i].Name, aside[i].ValueText}, aside[i].Name + QStringLiteral(" = ") + aside[i].ValueText);
    return notes.join(QStringLiteral(" · "));
}

void TRunPanels::ShowPointersAside() {
    // The notes are kept in each table's accessible description by UpdateIndexPointers. Switching
    // tabs therefore shows them without working them out again, and no tab shows an empty label.
    const auto *table = qobject_cast<const TArrayTable *>(grdArray->currentWidget());
    const QString text = table ? table->accessibleDescription() : QString();
    if (lblArrayPointers->text() != text)
        lblArrayPointers->setText(text);
}

void TRunPanels::SetIndexVariables(TIndexNames names) {
    // The names take effect at the next UpdateIndexPointers.
    FIndexNames = std::move(names);
}

// FIndexNames maps an upper-cased array name to two lists of keys, rows first, then columns. Each
// key is looked up in FVariableRows, and the pointer carries the grid's shown name and value. So
// this must run after the batch's SetVariable calls. A table without an entry gets empty lists,
// which clears its pointers.
void TRunPanels::UpdateIndexPointers() {
    for (TArrayTable *table : ArrayTables()) {
        std::array<std::vector<TIndexPointer>, 2> pointers;
        const auto found = FIndexNames.constFind(table->ArrayName().toUpper());
        if (found != FIndexNames.cend())
            for (size_t coordinate = 0; coordinate < 2; ++coordinate)
                for (const QString &key : (*found)[coordinate]) {
                    const int row = FVariableRows.value(key, -1);
                    const QTableWidgetItem *name = row >= 0 ? grdVariables->item(row, 0) : nullptr;
                    const QTableWidgetItem *value = row >= 0 ? grdVariables->item(row, 1) : nullptr;
                    if (name && value) // a variable not yet assigned points nowhere
                        pointers[coordinate].push_back({name->text(), value->text()});
                }
        table->SetIndexPointers(std::move(pointers[0]), std::move(pointers[1]));
        // Rows come with later batches, so the pointers aside are looked at again each time.
        const QString aside = PointersAside(table);
        // The description is written only when the text differs.
        if (table->accessibleDescription() != aside)
            table->setAccessibleDescription(aside);
    }
    ShowPointersAside();
}

QList<TArrayTable *> TRunPanels::ArrayTables() const {
    QList<TArrayTable *> tables;
    for (int i = 0; i < grdArray->count(); ++i)
        tables << static_cast<TArrayTable *>(grdArray->widget(i));
    return tables;
}

// Every row set since the last ClearChangeMarks gets the mark colour and bold in both cells.
// FMarkedRows remembers them so the marks can be undone. FChangedRows is kept until
// ClearChangeMarks, so a second call marks the same rows again.
void TRunPanels::ShowChangeMarks() {
    QFont bold = grdVariables->font();
    bold.setBold(true);
    for (int row : std::as_const(FChangedRows)) {
        for (int column = 0; column < 2; ++column)
            if (QTableWidgetItem *cell = grdVariables->item(row, column)) {
                cell->setBackground(ChangeMarkColor());
                cell->setFont(bold);
            }
        FMarkedRows.insert(row);
    }
    // Scrolled once the grid has laid out the rows of the last batch.
    if (FLastChangedRow >= 0 && FLastChangedRow < grdVariables->rowCount())
        QMetaObject::invokeMethod(
            grdVariables,
            [grid = grdVariables, row = FLastChangedRow] {
                if (row < grid->rowCount())
                    grid->scrollToItem(grid->item(row, 0));
            },
            Qt::QueuedConnection);
    for (TArrayTable *table : ArrayTables())
        table->ShowChangeMarks();
}

// Puts back the default brush and the grid's font on every marked row, then forgets which rows
// changed. Each array table clears its own marks.
void TRunPanels::ClearChangeMarks() {
    for (int row : std::as_const(FMarkedRows))
        for (int column = 0; column < 2; ++column)
            if (QTableWidgetItem *cell = grdVariables->item(row, column)) {
                cell->setBackground(QBrush());
                cell->setFont(grdVariables->font());
            }
    FMarkedRows.clear();
    FChangedRows.clear();
    FLastChangedRow = -1;
    for (TArrayTable *table : ArrayTables())
        table->ClearChangeMarks();
}

bool TRunPanels::IsVariableMarked(int row) const {
    return FMarkedRows.contains(row);
}

// Stored for rows made later, and applied to the value cells that already exist.
void TRunPanels::SetValueAlignment(Qt::Alignment alignment) {
    FValueAlignment = alignment;
    for (int r = 0; r < grdVariables->rowCount(); ++r)
        if (QTableWidgetItem *cell = grdVariables->item(r, 1))
            cell->setTextAlignment(alignment);
}

void TRunPanels::SetArrayAlignment(Qt::Alignment alignment) {
    // Stored for tables made later by ArrayView, and passed to the ones that exist.
    FArrayAlignment = alignment;
    for (TArrayTable *table : ArrayTables())
        table->SetAlignment(alignment);
}

// A plain click selects the column alone and sets the anchor. Ctrl adds the column and moves the
// anchor. Shift with an anchor swaps the previous Shift range for the anchor-to-column range.
// Example: click 2, then Shift-click 5 selects 2..5; a Shift-click on 3 then deselects 2..5 and
// selects 2..3. Shift before any anchor acts like a plain or Ctrl click.
void TRunPanels::ClickArrayColumn(TArrayTable *table, int column, Qt::KeyboardModifiers modifiers) {
    if (!table || column < 0 || column >= table->columnCount())
        return;
    QItemSelectionModel *selection = table->selectionModel();
    QAbstractItemModel *model = table->model();
    // With no rows, lastRow is -1: the lambda gives an empty selection, and the current cell is
    // not moved.
    const int lastRow = model->rowCount() - 1;
    // Orders the two ends and clamps them to the model's columns, then covers every row of that
    // span.
    auto columns = [&](int from, int to) {
        if (from > to)
            std::swap(from, to);
        from = std::max(from, 0);
        to = std::min(to, model->columnCount() - 1);
        if (lastRow < 0 || from > to)
            return QItemSelection();
        return QItemSelection(model->index(0, from), model->index(lastRow, to));
    };
    // A click in another table drops the anchor, since its column numbers belonged to the old
    // table.
    if (FClickTable != table) {
        FClickTable = table;
        FAnchorColumn = FLastClickedColumn = -1;
    }
    if (modifiers & Qt::ShiftModifier && FAnchorColumn >= 0) {
        if (FLastClickedColumn >= 0)
            selection->select(columns(FAnchorColumn, FLastClickedColumn), QItemSelectionModel::Deselect);
        selection->select(columns(FAnchorColumn, column), QItemSelectionModel::Select);
    } else if (modifiers & Qt::ControlModifier) {
        selection->select(columns(column, column), QItemSelectionModel::Select);
        FAnchorColumn = column;
    } else {
        selection->select(columns(column, column), QItemSelectionModel::ClearAndSelect);
        FAnchorColumn = column;
    }
    // The current cell moves to the top of the clicked column without changing the selection.
    if (lastRow >= 0)
        selection->setCurrentIndex(model->index(0, column), QItemSelectionModel::NoUpdate);
    FLastClickedColumn = column;
}

// Walks up the parent chain, from the focused widget for example. An array table answers itself.
// Reaching grdArray itself, through its tab bar or corner label, gives the current table, or null
// when there are no tabs.
QWidget *TRunPanels::PanelOf(QWidget *widget) const {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == memOutput || w == lboErrors || w == grdVariables)
            return w;
        if (auto *table = qobject_cast<TArrayTable *>(w))
            return table;
        if (w == grdArray)
            return grdArray->currentWidget();
    }
    return nullptr;
}

bool TRunPanels::HasSelection(QWidget *panel) const {
    if (panel == memOutput)
        return memOutput->HasSelection();
    if (panel == lboErrors)
        return !lboErrors->selectedItems().isEmpty();
    // The QTableView cast covers both the variables grid and the array tables.
    if (auto *view = qobject_cast<QTableView *>(panel))
        return view->selectionModel()->hasSelection();
    return false;
}

// Returns true for any of the panels, even when nothing was selected to copy, and false for any
// other widget. Error lines are joined in the order selectedItems gives them.
bool TRunPanels::CopyFrom(QWidget *panel) const {
    if (panel == memOutput) {
        memOutput->copy();
        return true;
    }
    if (panel == lboErrors) {
        QStringList lines;
        for (const QListWidgetItem *item : lboErrors->selectedItems())
            lines << item->text();
        if (!lines.isEmpty())
            QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
        return true;
    }
    if (auto *table = qobject_cast<TPanelTable *>(panel)) {
        table->CopySelection();
        return true;
    }
    if (auto *table = qobject_cast<TArrayTable *>(panel)) {
        table->CopySelection();
        return true;
    }
    return false;
}
