/*
 * Builds the find and replace dialogs on one shared base class and searches a QScintilla editor
 * line by line, doing its own case folding. The base constructor creates and wires the shared
 * controls. Each subclass then adds its own widgets and calls BuildLayout once to arrange
 * everything, and the buttons only emit signals. SearchText starts from the selection or caret,
 * walks the lines with FindFrom and FindInLine, and accepts a candidate only when IsMatchAt
 * agrees. ReplaceText and ReplaceAllText reuse these helpers, replacing a matched selection before
 * moving on.
 */
#include "unt_Search.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

// ---------------------------------------------------------------------------------------
// Dialogs

TSearchDialog::TSearchDialog(QWidget *parent, const QString &name, const QString &title) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(title);
    // The dialog is non-modal, so the document behind it stays usable, and Cancel only hides it.
    // The same dialog keeps its texts and options for the next time it is shown.
    setModal(false);
    setSizeGripEnabled(false);

    edtFindText = new QLineEdit(this);
    edtFindText->setObjectName(QStringLiteral("edtFindText"));
    edtFindText->setAccessibleName(QStringLiteral("edtFindText"));
    chbWholeWords = new QCheckBox(QStringLiteral("Pouze &celá slova"), this);
    chbWholeWords->setObjectName(QStringLiteral("chbWholeWords"));
    chbMatchCase = new QCheckBox(QStringLiteral("&Rozlišovat velká a malá písmena"), this);
    chbMatchCase->setObjectName(QStringLiteral("chbMatchCase"));
    rbtUp = new QRadioButton(QStringLiteral("Nahor&u"), this);
    rbtUp->setObjectName(QStringLiteral("rbtUp"));
    rbtDown = new QRadioButton(QStringLiteral("&Dolů"), this);
    rbtDown->setObjectName(QStringLiteral("rbtDown"));
    rbtDown->setChecked(true);
    btnFindNext = new QPushButton(QStringLiteral("&Najít další"), this);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    // As the default button, Find next is pressed by Enter in the find field.
    btnFindNext->setDefault(true);
    // The button starts disabled and is enabled by the textChanged connection below as soon as the
    // find text is not empty, so an empty text is never searched from here.
    btnFindNext->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Zrušit"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    connect(edtFindText, &QLineEdit::textChanged, this,
            [this](const QString &text) { btnFindNext->setEnabled(!text.isEmpty()); });
    // FindNext is a signal, so a click is only passed on to whoever connected to the dialog.
    connect(btnFindNext, &QPushButton::clicked, this, &TSearchDialog::FindNext);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::hide);
}

void TSearchDialog::BuildLayout(QWidget *extraRows, const QList<QPushButton *> &extraButtons) {
    auto *fields = new QGridLayout;
    auto *findLabel = new QLabel(QStringLiteral("&Najít:"), this);
    findLabel->setObjectName(QStringLiteral("lblFindText"));
    // The buddy lets the label's mnemonic move the focus into the find field.
    findLabel->setBuddy(edtFindText);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(edtFindText, 0, 1);
    if (extraRows)
        fields->addWidget(extraRows, 1, 0, 1, 2);

    auto *direction = new QGroupBox(QStringLiteral("Směr"), this);
    direction->setObjectName(QStringLiteral("grbDirection"));
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(rbtUp);
    directionLayout->addWidget(rbtDown);

    auto *options = new QVBoxLayout;
    options->addWidget(chbWholeWords);
    options->addWidget(chbMatchCase);
    auto *lower = new QHBoxLayout;
    lower->addLayout(options);
    lower->addWidget(direction);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(lower);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnFindNext);
    for (QPushButton *button : extraButtons)
        buttons->addWidget(button);
    buttons->addWidget(btnCancel);
    // The stretch keeps the buttons packed at the top of their column.
    buttons->addStretch();

    auto *main = new QHBoxLayout(this);
    // Stretch factor 1 gives any extra width to the fields, not the buttons.
    main->addLayout(left, 1);
    main->addLayout(buttons);
}

void TSearchDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    edtFindText->setFocus();
    // Selecting the old text lets the user type over it, or just press Enter to search for it
    // again.
    edtFindText->selectAll();
}

QString TSearchDialog::FindText() const {
    return edtFindText->text();
}

void TSearchDialog::SetFindText(const QString &text) {
    edtFindText->setText(text);
}

TSearchOptions TSearchDialog::Options() const {
    return {rbtDown->isChecked(), chbMatchCase->isChecked(), chbWholeWords->isChecked()};
}

void TSearchDialog::SetOptions(const TSearchOptions &options) {
    (options.Forward ? rbtDown : rbtUp)->setChecked(true);
    chbMatchCase->setChecked(options.MatchCase);
    chbWholeWords->setChecked(options.WholeWords);
}

TFindDialog::TFindDialog(QWidget *parent)
    : TSearchDialog(parent, QStringLiteral("fidFind"), QStringLiteral("Najít")) {
    BuildLayout(nullptr, {});
}

TReplaceDialog::TReplaceDialog(QWidget *parent)
    : TSearchDialog(parent, QStringLiteral("rpdReplace"), QStringLiteral("Nahradit")) {
    // The replace row is a widget with zero margins so that it lines up under the find field
    // inside the shared grid.
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("Nahradit &čím:"), row);
    label->setObjectName(QStringLiteral("lblReplaceText"));
    edtReplaceText = new QLineEdit(row);
    edtReplaceText->setObjectName(QStringLiteral("edtReplaceText"));
    edtReplaceText->setAccessibleName(QStringLiteral("edtReplaceText"));
    label->setBuddy(edtReplaceText);
    rowLayout->addWidget(label);
    rowLayout->addWidget(edtReplaceText, 1);

    btnReplace = new QPushButton(QStringLiteral("Nah&radit"), this);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    btnReplaceAll = new QPushButton(QStringLiteral("Nahradit &vše"), this);
    btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
    btnReplace->setEnabled(false);
    btnReplaceAll->setEnabled(false);
    // This is a second handler on the same signal; the base class's handler keeps enabling Find
    // next alongside these two buttons.
    connect(edtFindText, &QLineEdit::textChanged, this, [this](const QString &text) {
        btnReplace->setEnabled(!text.isEmpty());
        btnReplaceAll->setEnabled(!text.isEmpty());
    });
    connect(btnReplace, &QPushButton::clicked, this, &TReplaceDialog::Replace);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TReplaceDialog::ReplaceAll);
    // The layout is built last, because it needs the row and buttons created above.
    BuildLayout(row, {btnReplace, btnReplaceAll});
}

QString TReplaceDialog::ReplaceText() const {
    return edtReplaceText->text();
}

void TReplaceDialog::SetReplaceText(const QString &text) {
    edtReplaceText->setText(text);
}

// ---------------------------------------------------------------------------------------
// Searching an editor
//
// The search is our own, line by line on the editor's text: the editor component folds
// letter case only for ASCII, and "ZAČÁTEK" must find "začátek". A find text never holds a
// line break, so a match never spans lines. Indexes are the editor's character indexes.

namespace {

// The underscore counts as part of a word, so with whole words on, "x" is not found inside "x_1".
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString LineText(QsciScintilla *editor, int line) {
    QString text = editor->text(line);
    // text(line) includes the line's end characters, so they are stripped here. Otherwise a
    // backward search starting at the line's size and the whole-word check at the line's end would
    // see a break instead of the real end.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

bool IsMatchAt(const QString &line, int at, const QString &text, const TSearchOptions &options) {
    // This rejects candidates that would run past either end of the line.
    if (at < 0 || at + text.size() > line.size())
        return false;
    // The comparison uses Qt's case folding, which covers letters beyond ASCII.
    if (QStringView(line)
            .mid(at, text.size())
            .compare(text, options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
        return false;
    if (!options.WholeWords)
        return true;
    bool before = at > 0 && IsWordChar(line[at - 1]);
    // With whole words on, neither neighbour may be a word character. For example, "if" at 0 in
    // "ifx" fails, while "if" in "if x" passes.
    bool after = at + text.size() < line.size() && IsWordChar(line[at + text.size()]);
    return !before && !after;
}

// The first match at or after `from` (forward) or the last one ending at or before `from`
// (backward) within one line; -1 when there is none.
int FindInLine(const QString &line, int from, const QString &text, const TSearchOptions &options) {
    Qt::CaseSensitivity cs = options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (options.Forward) {
        // indexOf only finds text that matches regardless of word boundaries. Each hit is checked
        // with IsMatchAt, and the scan resumes at at + 1, so a later or overlapping candidate is
        // still tried.
        for (int at = line.indexOf(text, from, cs); at >= 0; at = line.indexOf(text, at + 1, cs))
            if (IsMatchAt(line, at, text, options))
                return at;
    } else {
        // A backward match must end at or before from, so its latest start is from minus the
        // text's length. For example, "abcabc" searched for "abc" from 6 starts at 3 and finds 3,
        // while from 5 it starts at 2 and finds 0.
        int start = from - int(text.size());
        if (start < 0)
            return -1;
        // The loop stops at 0 rather than calling lastIndexOf with -1, because a negative start
        // counts from the line's end and would begin the scan over again.
        for (int at = line.lastIndexOf(text, start, cs); at >= 0;
             at = at > 0 ? line.lastIndexOf(text, at - 1, cs) : -1)
            if (IsMatchAt(line, at, text, options))
                return at;
    }
    return -1;
}

bool FindFrom(QsciScintilla *editor, int line, int index, const QString &text, const TSearchOptions &options,
              int &foundLine, int &foundIndex) {
    const int lines = editor->lines();
    for (int l = line; l >= 0 && l < lines; l += options.Forward ? 1 : -1) {
        QString lineText = LineText(editor, l);
        // Only the starting line begins at index; every other line is searched from its start
        // (forward) or its end (backward).
        int from = l == line ? index : (options.Forward ? 0 : int(lineText.size()));
        int at = FindInLine(lineText, from, text, options);
        if (at >= 0) {
            foundLine = l;
            foundIndex = at;
            return true;
        }
    }
    return false;
}

void SelectionOrCaret(QsciScintilla *editor, int &lineFrom, int &indexFrom, int &lineTo, int &indexTo) {
    if (editor->hasSelectedText()) {
        editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    } else {
        editor->getCursorPosition(&lineFrom, &indexFrom);
        lineTo = lineFrom;
        indexTo = indexFrom;
    }
}

bool SelectionMatches(QsciScintilla *editor, const QString &text, const TSearchOptions &options) {
    if (!editor->hasSelectedText())
        return false;
    int lineFrom, indexFrom, lineTo, indexTo;
    editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // This counts as a match only when the selection is on one line, has exactly the find text's
    // length and IsMatchAt accepts it. A selection that merely contains a match is not replaced.
    return lineFrom == lineTo && indexTo - indexFrom == text.size() &&
           IsMatchAt(LineText(editor, lineFrom), indexFrom, text, options);
}

} // namespace

bool SearchText(QsciScintilla *editor, const QString &text, const TSearchOptions &options) {
    if (!editor || text.isEmpty())
        return false;
    int lineFrom, indexFrom, lineTo, indexTo;
    SelectionOrCaret(editor, lineFrom, indexFrom, lineTo, indexTo);
    // Forward from the end of the selection, backward from its start: a found word is
    // never found again by the next search in either direction.
    int line = options.Forward ? lineTo : lineFrom;
    int index = options.Forward ? indexTo : indexFrom;
    int foundLine, foundIndex;
    if (!FindFrom(editor, line, index, text, options, foundLine, foundIndex))
        return false;
    editor->ensureLineVisible(foundLine);
    // The match is selected, which also gives the next search its starting point.
    editor->setSelection(foundLine, foundIndex, foundLine, foundIndex + int(text.size()));
    return true;
}

bool ReplaceText(QsciScintilla *editor, const QString &text, const QString &replacement,
                 const TSearchOptions &options) {
    if (!editor || text.isEmpty())
        return false;
    bool replaced = false;
    // In a read-only editor nothing is replaced, but the search below still moves to the next
    // match.
    if (!editor->isReadOnly() && SelectionMatches(editor, text, options)) {
        int lineFrom, indexFrom, lineTo, indexTo;
        editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        editor->replaceSelectedText(replacement);
        // After the replacement the caret sits at its end. A backward search from there could find
        // the replacement itself, so the caret goes back to where the match began.
        if (!options.Forward)
            editor->setCursorPosition(lineFrom, indexFrom);
        replaced = true;
    }
    // The search runs whether or not something was replaced, so the first click on an unselected
    // match only selects it.
    SearchText(editor, text, options);
    return replaced;
}

int ReplaceAllText(QsciScintilla *editor, const QString &text, const QString &replacement,
                   const TSearchOptions &options) {
    if (!editor || text.isEmpty() || editor->isReadOnly())
        return 0;
    // The direction option is ignored: the whole document is scanned forward from its start.
    TSearchOptions forward = options;
    forward.Forward = true;
    int count = 0;
    int line = 0, index = 0, foundLine, foundIndex;
    // The undo grouping makes all the replacements one undo step.
    editor->beginUndoAction();
    while (FindFrom(editor, line, index, text, forward, foundLine, foundIndex)) {
        editor->setSelection(foundLine, foundIndex, foundLine, foundIndex + int(text.size()));
        editor->replaceSelectedText(replacement);
        ++count;
        line = foundLine;
        // The search resumes after the inserted text, so a replacement that contains the find text
        // is not scanned again. Replacing "a" with "aa" would otherwise never end.
        index = foundIndex + int(replacement.size());
    }
    editor->endUndoAction();
    return count;
}
