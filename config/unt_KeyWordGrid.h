#pragma once
// The key word grid of the settings dialog (grdKeyWords): one row per keyword slot 0 to 19,
// sorted by the slot number (hidden column clmORD), the code word (clmName, read-only) and
// the pseudocode word (clmValue, editable). Rows are never added or removed by the user.
//
// A typed word is posted only when it passes CheckSetupKeyWord; otherwise the reason is
// shown and the row stays in editing with the typed text. Enter posts and goes on to the
// next row.

#include <QPointer>
#include <QTableWidget>

class QLineEdit;
class TKeyWords;
class TKeyWordDelegate;

class TKeyWordGrid : public QTableWidget {
    Q_OBJECT
public:
    enum TColumn { clOrd, clName, clValue };
    static constexpr int SlotCount = 20;

    // `keyWords` is the set the words are checked against (the dialog's working copy).
    explicit TKeyWordGrid(const TKeyWords *keyWords, QWidget *parent = nullptr);

    // For each slot, the row whose code word equals the slot's is updated, else a row is
    // added; then the first row becomes current. Reports nothing.
    void Fill(const TKeyWords &keyWords);
    QString Word(int row) const;
    int Ord(int row) const;

    // Editing: true while a row is in editing.
    bool IsEditing() const;
    // Posts the row in editing, if any: false (the reason shown, the row still in editing)
    // when its word is refused.
    bool PostEditing();
    // Closes the editor of the row in editing without posting its word.
    void CancelEditing();
    // Opens the value of `row` for editing, with `text` in place of the word when given.
    void EditRow(int row, const QString *text = nullptr);
    // The open editor, for tests.
    QLineEdit *Editor() const;

    // The first row whose word equals (letter case aside) a word of an earlier row becomes
    // current and its number is returned; -1 when all words differ (the current row stays).
    int FindRepeatedWord();

    // Checks a word and tells the user why it is refused; true when it is taken. With
    // tlOnce the reason is not told again for the word last refused on the same row (the
    // editor losing its focus after Enter was refused checks the same word once more).
    enum TTell { tlAlways, tlOnce };
    bool Accept(const QString &word, TTell tell = tlAlways);

signals:
    void EditingStarted();
    // A row was posted: the slot's new word.
    void Posted(int ord, const QString &word);

private:
    friend class TKeyWordDelegate;
    void EditorOpened(QLineEdit *editor, int row);
    void Post(int row, const QString &word);

    const TKeyWords *FKeyWords;
    TKeyWordDelegate *FDelegate;
    QPointer<QLineEdit> FEditor;
    int FEditorRow = -1;
    // The word last refused, and its row; -1: none since the last word taken.
    QString FRefusedWord;
    int FRefusedRow = -1;
};
