/*
 * Runs the watch grid: one row per watch expression, with its value and its stop choice, followed
 * by a trailing empty row where a new watch is typed. The code treats the row at WatchCount() as
 * that empty row. Edits to the expression column go through ItemChanged, which adds, trims or
 * removes rows and emits WatchesChanged. Changes made by code run under TUpdating, so the
 * itemChanged and combo handlers ignore them. Results arrive indexed by row, either present or
 * past, and ShowValues writes whichever set is active.
 */
#include "frm_WatchPanel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "unt_Accessibility.h"
#include "unt_CoreText.h"
#include "unt_Localization.h"
#include "vlm_Encoding.h"

namespace {

// Column indices of grdWatches.
enum { colExpression, colValue, colStop };

// Message keys of the stop combo's items; SetStopCell selects an item by casting a TWatchStop to
// its index, so this order must match the enum.
const char *const StopMessages[] = {"WatchStopNever", "WatchStopChange", "WatchStopTrue"};

// Sets the flag for its scope and restores the previous value rather than false, so a nested guard
// (AddWatch calling SetStopCell) leaves the flag set until the outermost guard ends.
class TUpdating {
public:
    explicit TUpdating(bool &flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~TUpdating() { FFlag = FOld; }

private:
    bool &FFlag;
    bool FOld;
};

} // namespace

// itemChanged is connected only after the first empty row exists, so building that row emits
// nothing; the event filter serves the Delete key.
TWatchPanel::TWatchPanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmWatches"));
    grdWatches = new QTableWidget(0, 3, this);
    grdWatches->setObjectName(QStringLiteral("grdWatches"));
    grdWatches->setHorizontalHeaderLabels(
        {QStringLiteral("Výraz"), QStringLiteral("Hodnota"), QStringLiteral("Zastavit")});
    SetColumnNames(grdWatches, {QStringLiteral("clmWatchExpression"), QStringLiteral("clmWatchValue"),
                                QStringLiteral("clmWatchStop")});
    grdWatches->verticalHeader()->hide();
    grdWatches->horizontalHeader()->setSectionResizeMode(colExpression, QHeaderView::Stretch);
    grdWatches->horizontalHeader()->setSectionResizeMode(colValue, QHeaderView::Stretch);
    grdWatches->horizontalHeader()->setSectionResizeMode(colStop, QHeaderView::ResizeToContents);
    grdWatches->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdWatches->setSelectionMode(QAbstractItemView::SingleSelection);
    grdWatches->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    grdWatches->installEventFilter(this);
    SetAccessibleElementName(grdWatches);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdWatches);
    AddEmptyRow();
    connect(grdWatches, &QTableWidget::itemChanged, this, &TWatchPanel::ItemChanged);
}

// The value cell is made read-only, and a new row's stop starts at wsNever.
void TWatchPanel::AddEmptyRow() {
    const TUpdating updating(FUpdating);
    const int row = grdWatches->rowCount();
    grdWatches->insertRow(row);
    grdWatches->setItem(row, colExpression, new QTableWidgetItem());
    auto *value = new QTableWidgetItem();
    value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    grdWatches->setItem(row, colValue, value);
    SetStopCell(row, wsNever);
}

// The combo is created once per row and reused afterwards; its handler searches for its current
// row on each change because removing rows shifts them, and a choice on the empty row emits
// nothing until a watch is typed there.
void TWatchPanel::SetStopCell(int row, TWatchStop stop) {
    auto *combo = qobject_cast<QComboBox *>(grdWatches->cellWidget(row, colStop));
    if (!combo) {
        combo = new QComboBox(grdWatches);
        combo->setObjectName(QStringLiteral("cbxWatchStop"));
        for (const char *key : StopMessages)
            combo->addItem(GetMessageText(QString::fromLatin1(key)));
        SetAccessibleElementName(combo);
        grdWatches->setCellWidget(row, colStop, combo);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            if (FUpdating)
                return;
            // A choice on the empty row is kept for the watch typed into it.
            for (int r = 0; r < WatchCount(); ++r)
                if (grdWatches->cellWidget(r, colStop) == combo) {
                    emit WatchesChanged();
                    return;
                }
        });
    }
    const TUpdating updating(FUpdating);
    combo->setCurrentIndex(static_cast<int>(stop));
    NameStopBoxes();
}

// Each box is named from the column caption plus the watch text, e.g. caption "Zastavit" and watch
// "i > 3" give "Zastavit: i > 3", or only the caption on the empty row.
void TWatchPanel::NameStopBoxes() {
    const QTableWidgetItem *header = grdWatches->horizontalHeaderItem(colStop);
    const QString column = header ? header->text() : QString();
    for (int row = 0; row < grdWatches->rowCount(); ++row)
        if (auto *combo = qobject_cast<QComboBox *>(grdWatches->cellWidget(row, colStop))) {
            const QString watch = WatchText(row);
            combo->setAccessibleName(watch.isEmpty() ? column : column + QStringLiteral(": ") + watch);
            combo->setAccessibleDescription(combo->objectName());
        }
}

// Only item texts are replaced, so each combo keeps its current index; the guard keeps this from
// reporting WatchesChanged.
void TWatchPanel::RetranslateStops() {
    const TUpdating updating(FUpdating);
    for (int row = 0; row < grdWatches->rowCount(); ++row)
        if (auto *combo = qobject_cast<QComboBox *>(grdWatches->cellWidget(row, colStop)))
            for (int i = 0; i < combo->count() && i < int(std::size(StopMessages)); ++i)
                combo->setItemText(i, GetMessageText(QString::fromLatin1(StopMessages[i])));
    NameStopBoxes();
}

QString TWatchPanel::WatchText(int row) const {
    const QTableWidgetItem *item = grdWatches->item(row, colExpression);
    return item ? item->text() : QString();
}

// A combo at index 0, or with no current item (-1), yields wsNever.
TWatchStop TWatchPanel::WatchStop(int row) const {
    const auto *combo = qobject_cast<QComboBox *>(grdWatches->cellWidget(row, colStop));
    return combo && combo->currentIndex() > 0 ? static_cast<TWatchStop>(combo->currentIndex()) : wsNever;
}

QString TWatchPanel::ValueText(int row) const {
    const QTableWidgetItem *item = grdWatches->item(row, colValue);
    return item ? item->text() : QString();
}

// Reads the flag that ShowValues stores under Qt::UserRole.
bool TWatchPanel::ValueFailed(int row) const {
    const QTableWidgetItem *item = grdWatches->item(row, colValue);
    return item && item->data(Qt::UserRole).toBool();
}

// Leaves out the empty row; texts go through ToCore.
std::vector<TWatchEntry> TWatchPanel::Entries() const {
    std::vector<TWatchEntry> entries;
    for (int row = 0; row < WatchCount(); ++row)
        entries.push_back({ToCore(WatchText(row)), WatchStop(row)});
    return entries;
}

// Fills the empty row in place and then appends a new empty row; the guard stops ItemChanged from
// appending a second one. Text that is blank after trimming is ignored.
void TWatchPanel::AddWatch(const QString &text, TWatchStop stop) {
    if (text.trimmed().isEmpty())
        return;
    const int row = WatchCount();
    {
        const TUpdating updating(FUpdating);
        grdWatches->item(row, colExpression)->setText(text.trimmed());
        SetStopCell(row, stop);
    }
    AddEmptyRow();
    emit WatchesChanged();
}

// On the empty row, AddWatch keeps the stop already chosen there; on a watch row, the unguarded
// setText lets ItemChanged trim the text, remove the row when it is blank, or clear the stale
// value.
void TWatchPanel::SetWatchText(int row, const QString &text) {
    if (row < 0 || row > WatchCount())
        return;
    if (row == WatchCount()) {
        AddWatch(text, WatchStop(row));
        return;
    }
    grdWatches->item(row, colExpression)->setText(text); // ItemChanged takes it from here
}

void TWatchPanel::SetWatchStop(int row, TWatchStop stop) {
    if (row < 0 || row >= WatchCount())
        return;
    SetStopCell(row, stop);
    emit WatchesChanged();
}

// The bound check excludes the empty row, so it is never removed.
void TWatchPanel::RemoveWatch(int row) {
    if (row < 0 || row >= WatchCount())
        return;
    {
        const TUpdating updating(FUpdating);
        grdWatches->removeRow(row);
    }
    emit WatchesChanged();
}

void TWatchPanel::ShowResults(const std::vector<TWatchResult> &results) {
    FResults = results;
    ShowValues();
}

// The present results stay in FResults, so ShowPresent can return to them.
void TWatchPanel::ShowPast(const std::vector<TWatchResult> &results) {
    FPast = true;
    FPastResults = results;
    ShowValues();
}

void TWatchPanel::ShowPresent() {
    if (!FPast)
        return;
    FPast = false;
    FPastResults.clear();
    ShowValues();
}

// A row with no result, or whose result is not Evaluated, shows empty text; a failed result is
// drawn in dark red and flagged for ValueFailed.
void TWatchPanel::ShowValues() {
    const TUpdating updating(FUpdating);
    const std::vector<TWatchResult> &results = FPast ? FPastResults : FResults;
    for (int row = 0; row < WatchCount(); ++row) {
        QTableWidgetItem *item = grdWatches->item(row, colValue);
        const bool known = row < int(results.size()) && results[row].Evaluated;
        const bool failed = known && results[row].Failed;
        const QString text = known ? FromCore(results[row].Text) : QString();
        item->setText(text);
        item->setToolTip(text);
        item->setData(Qt::UserRole, failed);
        item->setForeground(failed ? QBrush(QColor(176, 0, 0)) : QBrush());
    }
}

// Three cases: text typed into the empty row turns it into a watch and appends a new empty row; a
// watch emptied of text is removed; any other edit is trimmed and its old value cleared until the
// next results arrive.
void TWatchPanel::ItemChanged(QTableWidgetItem *item) {
    if (FUpdating || item->column() != colExpression)
        return;
    const int row = item->row();
    const QString text = item->text().trimmed();
    if (row == WatchCount()) {
        if (text.isEmpty())
            return;
        {
            const TUpdating updating(FUpdating);
            item->setText(text);
        }
        AddEmptyRow();
    } else if (text.isEmpty()) {
        const TUpdating updating(FUpdating);
        grdWatches->removeRow(row);
    } else {
        const TUpdating updating(FUpdating);
        item->setText(text);
        grdWatches->item(row, colValue)->setText(QString());
    }
    NameStopBoxes();
    emit WatchesChanged();
}

// Delete removes the current watch row, but on the empty row it passes through to the grid.
bool TWatchPanel::eventFilter(QObject *watched, QEvent *event) {
    // Keys typed into a row's editor go to the editor, not to the grid.
    if (watched == grdWatches && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && grdWatches->currentRow() >= 0 &&
            grdWatches->currentRow() < WatchCount()) {
            RemoveWatch(grdWatches->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
