/*
 * Shows the keyword slots of a keyword set in a three-column table and lets the user edit only the
 * pseudocode column, checking each typed word with CheckSetupKeyWord before it is posted. The
 * delegate creates the line edit and registers it through EditorOpened; its key filter checks the
 * word on Enter or Tab, and setModelData posts it through Post, which emits Posted with the slot
 * number. FChecked lets a word already checked on its way out be posted without a second check,
 * and FMoveTo carries Enter's move to the next row. FRefusedRow and FRefusedWord keep one refusal
 * from being told twice.
 */
#include "unt_KeyWordGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

#include "unt_Accessibility.h"
#include "unt_CoreText.h"
#include "unt_KeyWordCheck.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "vlm_Encoding.h"
#include "vlm_KeyWords.h"

// Edits the value column with a line edit of at most 255 characters. Enter and Tab post only
// a word that passes the check; a word refused while the editor closes for another reason (a
// click on another row) is shown again in editing.
class TKeyWordDelegate : public QStyledItemDelegate {
public:
    explicit TKeyWordDelegate(TKeyWordGrid *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override {
        auto *editor = new QLineEdit(parent);
        editor->setMaxLength(255);
        editor->setFrame(false);
        // Registering the editor makes IsEditing and Editor see it, and emits EditingStarted.
        FGrid->EditorOpened(editor, index.row());
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override {
        const QString word = static_cast<QLineEdit *>(editor)->text();
        // The word counts as checked only when FChecked points at this very editor, set by the key
        // filter or PostEditing.
        const bool checked = FChecked == editor;
        // The move is queued before the unchanged-word return below, so Enter moves on even when
        // the word was left as it was.
        if (checked && FMoveTo >= 0) {
            // After the editor has closed, which follows this post at once.
            QTimer::singleShot(0, FGrid, [grid = FGrid, next = FMoveTo] {
                // The row count is checked again when the timer fires, so Enter on the last row
                // keeps the current cell.
                if (next < grid->rowCount())
                    grid->setCurrentCell(next, TKeyWordGrid::clValue);
            });
        }
        // Cleared after each post, so a later close without Enter does not move.
        FMoveTo = -1;
        // An unchanged word is neither checked nor posted.
        if (word == index.data().toString())
            return;
        // With tlOnce, a word already refused and told on this row is refused silently when the
        // editor closes for another reason.
        if (checked || FGrid->Accept(word, TKeyWordGrid::tlOnce)) {
            FGrid->Post(index.row(), word);
            return;
        }
        // The editor closes anyway: open the row again with what the user typed.
        const int row = index.row();
        // Queued because the editor is still closing; the word is captured by value and EditRow
        // reopens the row with it.
        QTimer::singleShot(0, FGrid, [grid = FGrid, row, word] { grid->EditRow(row, &word); });
    }

    bool eventFilter(QObject *object, QEvent *event) override {
        auto *editor = qobject_cast<QLineEdit *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Returning true swallows the key, so the base filter never commits and the editor
                // stays open.
                if (!FGrid->Accept(editor->text()))
                    return true; // stays in editing
                FChecked = editor;
                // Enter goes on to the next row once the word is posted.
                if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                    static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter)
                    FMoveTo = FGrid->currentRow() + 1;
                break;
            default:
                break;
            }
        }
        // Accepted keys go on to the base filter, which commits the data and closes the editor.
        return QStyledItemDelegate::eventFilter(object, event);
    }

    // The editor whose word was checked on its way out, so the post does not ask twice.
    mutable QPointer<QWidget> FChecked;
    // The row Enter moves to after the post; -1 when no move is due.
    mutable int FMoveTo = -1;

private:
    TKeyWordGrid *FGrid;
};

TKeyWordGrid::TKeyWordGrid(const TKeyWords *keyWords, QWidget *parent)
    : QTableWidget(0, 3, parent), FKeyWords(keyWords), FDelegate(new TKeyWordDelegate(this)) {
    setObjectName(QStringLiteral("grdKeyWords"));
    SetAccessibleElementName(this);
    // These captions give way to a language file through the column names set next; the hidden
    // column has an empty name and so is never translated.
    setHorizontalHeaderLabels({QStringLiteral("ORD"), QStringLiteral("Kód"), QStringLiteral("Pseudokód")});
    SetColumnNames(this, {QString(), QStringLiteral("clmName"), QStringLiteral("clmValue")});
    setColumnHidden(clOrd, true);
    setItemDelegateForColumn(clValue, FDelegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing searches the words (the view's incremental search); F2 or a double click edits.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Tab moves focus out of the grid instead of between cells; while editing, the delegate's
    // filter sees Tab first.
    setTabKeyNavigation(false);
}

void TKeyWordGrid::Fill(const TKeyWords &keyWords) {
    // Closing the editor without posting keeps its word out of rows that are being rewritten.
    CancelEditing();
    setUpdatesEnabled(false);
    for (int slot = 0; slot < SlotCount; ++slot) {
        const QString code = FromCore(keyWords.CodeWords[slot]);
        const QString word = FromCore(keyWords.skw(TWordKind(slot)));
        int row = 0;
        // Rows are matched by code word, so filling again from a set with the same code words
        // updates the rows in place instead of adding rows.
        while (row < rowCount() && item(row, clName)->text() != code)
            ++row;
        if (row == rowCount()) {
            insertRow(row);
            auto *ord = new QTableWidgetItem;
            auto *name = new QTableWidgetItem;
            name->setFlags(Qt::ItemIsEnabled); // neither editable nor focusable
            setItem(row, clOrd, ord);
            setItem(row, clName, name);
            setItem(row, clValue, new QTableWidgetItem);
        }
        // The hidden ord column carries the slot number that sortItems orders the rows by.
        item(row, clOrd)->setData(Qt::DisplayRole, slot);
        item(row, clName)->setText(code);
        item(row, clName)->setToolTip(code);
        item(row, clValue)->setText(word);
        item(row, clValue)->setToolTip(word);
    }
    sortItems(clOrd);
    setCurrentCell(0, clValue);
    setUpdatesEnabled(true);
    // Forgets any refused word, since the rows now hold the set's own words.
    FRefusedRow = -1;
}

QString TKeyWordGrid::Word(int row) const {
    const QTableWidgetItem *cell = item(row, clValue);
    return cell ? cell->text() : QString();
}

int TKeyWordGrid::Ord(int row) const {
    const QTableWidgetItem *cell = item(row, clOrd);
    // -1 for a row that does not exist.
    return cell ? cell->data(Qt::DisplayRole).toInt() : -1;
}

bool TKeyWordGrid::IsEditing() const {
    // Both tests are needed: the pointer can still be set after the view has left its editing
    // state.
    return FEditor && state() == QAbstractItemView::EditingState;
}

QLineEdit *TKeyWordGrid::Editor() const {
    return IsEditing() ? FEditor.data() : nullptr;
}

void TKeyWordGrid::EditorOpened(QLineEdit *editor, int row) {
    FEditor = editor;
    FEditorRow = row;
    emit EditingStarted();
}

bool TKeyWordGrid::PostEditing() {
    QLineEdit *editor = Editor();
    if (!editor)
        return true;
    // A refused word returns false with its reason already shown and the editor left open.
    if (!Accept(editor->text()))
        return false;
    // Marking the editor as checked lets setModelData, run by commitData, post the word without
    // asking again.
    FDelegate->FChecked = editor;
    commitData(editor);
    // NoHint closes the editor without moving to another cell.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void TKeyWordGrid::CancelEditing() {
    if (QLineEdit *editor = Editor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TKeyWordGrid::EditRow(int row, const QString *text) {
    if (row < 0 || row >= rowCount())
        return;
    setCurrentCell(row, clValue);
    edit(model()->index(row, clValue));
    // Editor() is non-null only if edit() actually opened an editor, for instance not on a row
    // that cannot be edited.
    if (text && Editor())
        Editor()->setText(*text);
}

bool TKeyWordGrid::Accept(const QString &word, TTell tell) {
    const TKeyWordVerdict verdict = CheckSetupKeyWord(*FKeyWords, word);
    // Refusals are remembered by the current row, not by the editor's row.
    const int row = currentRow();
    if (verdict.Accepted()) {
        FRefusedRow = -1;
        return true;
    }
    // A tlOnce check stays silent only for the same row and the exact same text; any other word,
    // or tlAlways, tells the reason again.
    const bool told = tell == tlOnce && row == FRefusedRow && word == FRefusedWord;
    // The refusal is remembered whether or not it is told now, so the next tlOnce check of that
    // word on that row is silent.
    FRefusedRow = row;
    FRefusedWord = word;
    if (told)
        return false;
    // A reader error is shown as an error; otherwise the message key's text is shown as
    // information.
    if (!verdict.ReaderError.isEmpty())
        Prompter().Error(this, QString(), verdict.ReaderError);
    else if (!verdict.MessageKey.isEmpty())
        Prompter().Information(this, QString(), GetMessageText(verdict.MessageKey));
    // Always false here, since an accepted verdict returned earlier.
    return verdict.Accepted();
}

void TKeyWordGrid::Post(int row, const QString &word) {
    QTableWidgetItem *cell = item(row, clValue);
    if (!cell)
        return;
    cell->setText(word);
    cell->setToolTip(word);
    // Posted carries the slot number from the hidden column, not the row index.
    emit Posted(Ord(row), word);
}

int TKeyWordGrid::FindRepeatedWord() {
    QStringList seen;
    for (int row = 0; row < rowCount(); ++row) {
        // Lower-casing is the only normalisation, and empty words are compared too, so two empty
        // rows count as a repeat.
        const QString word = Word(row).toLower();
        if (seen.contains(word)) {
            // The later row of the pair becomes current, and its number is returned.
            setCurrentCell(row, clValue);
            return row;
        }
        seen.append(word);
    }
    return -1;
}
