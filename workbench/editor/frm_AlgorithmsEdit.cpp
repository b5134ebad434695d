// Order: creation, find and replace, translation and formatting, editing commands,
// examples, enabling.
#include "frm_AlgorithmsEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>

#include <Qsci/qsciscintilla.h>

#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "unt_AlgorithmFile.h"
#include "unt_Enabling.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "unt_Search.h"
#include "unt_WindowHost.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Exceptions.h"
#include "vlm_Translate.h"

namespace {

// Joins with CRLF between lines and none at the end: {"a", "b"} gives "a\r\nb", and no lines give
// an empty text.
std::string JoinLines(const TArrayOfString &lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

// Replaces the document's text with a core text as one undo step (the editor's own
// setText would empty the undo history), keeping the caret's line and the view where they
// were as far as the new text allows.
void ReplaceDocument(TfrmEditor *editor, const std::string &text, const std::vector<char32_t> &placeholders) {
    // The placeholders gathered when the lines were read go back in here, so the text is turned
    // back into editor lines as they were.
    QStringList lines;
    for (const std::string &line : CoreToLines(text, placeholders))
        lines << QString::fromStdString(line);
    QsciScintilla *sed = editor->sedEditor;
    // Both are taken before the replacement, because selecting and replacing everything moves the
    // caret and the view.
    const int caretLine = editor->CaretLine();
    const int firstVisible = sed->firstVisibleLine();
    sed->beginUndoAction();
    sed->selectAll();
    sed->replaceSelectedText(lines.join(QLatin1Char('\n')));
    sed->endUndoAction();
    // The caret returns to the start of its old line. The document is marked modified because the
    // replacement counts as an edit.
    editor->SetCaret(caretLine, 1);
    sed->setFirstVisibleLine(firstVisible);
    editor->SetModified(true);
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------

TAlgorithmsEdit::TAlgorithmsEdit(TWindowHost &window, TAlgorithmsRun &run)
    : QObject(&window.Frame()), W(window), Run(run) {
    setObjectName(QStringLiteral("AlgorithmsEdit"));
    fidFind = new TFindDialog(&W.Frame());
    rpdReplace = new TReplaceDialog(&W.Frame());
    // Both dialogs share one find handler, which reads the text and options of the dialog that
    // asked.
    connect(fidFind, &TSearchDialog::FindNext, this, [this] { SearchDialogFind(fidFind); });
    connect(rpdReplace, &TSearchDialog::FindNext, this, [this] { SearchDialogFind(rpdReplace); });
    connect(rpdReplace, &TReplaceDialog::Replace, this, [this] { ReplaceDialogReplace(false); });
    connect(rpdReplace, &TReplaceDialog::ReplaceAll, this, [this] { ReplaceDialogReplace(true); });

    auto on = [this](QAction *action, auto handler) {
        // Every command runs inside Guarded, so a std::exception thrown by a handler is shown as a
        // failure message instead of leaving the Qt slot.
        connect(action, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    };
    on(W.Action("actSearch"), [this] { actSearchExecute(); });
    on(W.Action("actReplace"), [this] { actReplaceExecute(); });
    on(W.Action("actSearchNext"), [this] { actSearchNextExecute(true); });
    on(W.Action("actSearchPrior"), [this] { actSearchNextExecute(false); });
    on(W.Action("actKirdaToCode"), [this] { actKirdaToCodeExecute(); });
    on(W.Action("actCodeFormat"), [this] { actCodeFormatExecute(); });

    // The editing commands go to the focused run panel when one has the focus.
    for (QAction *action : {W.Action("actUndo"), W.Action("actRedo"), W.Action("actCopy"), W.Action("actCut"),
                            W.Action("actPaste")})
        on(action, [this, action] { EditCommand(action); });

    mnuExamples = new QMenu(QStringLiteral("Příkl&ady"), W.Menu(wmFile));
    mnuExamples->setObjectName(QStringLiteral("mnuExamples"));
    // The exExamples rule reads mnuExamples, so the menu must exist before the rules are answered.
    AnswerEnablingRules();
    // Right after the reopen list.
    const QList<QAction *> items = W.Menu(wmFile)->actions();
    const qsizetype reopen = items.indexOf(W.Menu(wmReopen)->menuAction());
    // When the reopen submenu is missing or last, the null anchor appends the examples menu at the
    // end of File.
    W.Menu(wmFile)->insertMenu(reopen >= 0 && reopen + 1 < items.size() ? items[reopen + 1] : nullptr,
                               mnuExamples);
    // The list is rebuilt each time the menu opens, so example files added meanwhile show up. The
    // first build lets exExamples be judged before the menu is ever opened.
    connect(mnuExamples, &QMenu::aboutToShow, this, &TAlgorithmsEdit::RebuildExamplesMenu);
    RebuildExamplesMenu();
}

template <class F> void TAlgorithmsEdit::Guarded(F &&command) {
    // Only std::exception and its subclasses are caught and reported.
    try {
        command();
    } catch (const std::exception &e) {
        ShowCommandFailure(&W.Frame(), e.what());
    }
}

// ---- Find and replace --------------------------------------------------------------------

void TAlgorithmsEdit::ShowSearchDialog(TSearchDialog *dialog) {
    TfrmEditor *editor = W.ActiveEditor();
    if (!editor)
        return;
    // A selection within one line is what the user most likely wants to find.
    const QString selected = editor->sedEditor->selectedText();
    // A selection with a line break in either form is not offered as find text.
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
        dialog->SetFindText(selected);
    // The dialogs are non-modal and long-lived, so a dialog already open is brought forward and
    // focused.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TAlgorithmsEdit::actSearchExecute() {
    ShowSearchDialog(fidFind);
}

void TAlgorithmsEdit::actReplaceExecute() {
    ShowSearchDialog(rpdReplace);
}

void TAlgorithmsEdit::SearchDialogFind(TSearchDialog *dialog) {
    if (TfrmEditor *editor = W.ActiveEditor())
        SearchText(editor->sedEditor, dialog->FindText(), dialog->Options());
}

void TAlgorithmsEdit::ReplaceDialogReplace(bool all) {
    TfrmEditor *editor = W.ActiveEditor();
    if (!editor)
        return;
    if (all)
        ReplaceAllText(editor->sedEditor, rpdReplace->FindText(), rpdReplace->ReplaceText(),
                       rpdReplace->Options());
    else
        ReplaceText(editor->sedEditor, rpdReplace->FindText(), rpdReplace->ReplaceText(),
                    rpdReplace->Options());
}

void TAlgorithmsEdit::actSearchNextExecute(bool forward) {
    TfrmEditor *editor = W.ActiveEditor();
    if (!editor)
        return;
    // The options are copied, so F3 and Shift+F3 change only the direction of this search and
    // leave the dialog's own settings alone.
    TSearchOptions options = fidFind->Options();
    options.Forward = forward;
    SearchText(editor->sedEditor, fidFind->FindText(), options);
}

// ---- Translation and formatting ----------------------------------------------------------

namespace {

// A transformation whose result would not fit the window's memory bound changes nothing and
// says so, as a run past its bound does.
void ShowMemoryBound(TWindowHost &window) {
    // The limit is rounded up to whole megabytes: a limit of 1572864 bytes gives (1572864 +
    // 1048575) >> 20 = 2.
    const std::string megabytes = std::to_string((window.Algorithm().MemoryLimit + (1 << 20) - 1) >> 20);
    Prompter().Error(&window.Frame(), QGuiApplication::applicationDisplayName(),
                     QString::fromStdString(Cp1250ToUtf8(FormatFailureMessage(fkMemoryLimit, {megabytes}))));
}

} // namespace

bool TAlgorithmsEdit::PrepareAlgorithmText(TfrmEditor *editor) {
    // While a run is in progress the algorithm's text is left alone and the command does nothing.
    if (W.Algorithm().Status() != rsIdle)
        return false;
    W.Algorithm().Algoritmus = editor->CoreLines();
    return true;
}

void TAlgorithmsEdit::actKirdaToCodeExecute() {
    if (TfrmEditor *editor = W.ActiveEditor(); editor && PrepareAlgorithmText(editor)) {
        std::vector<char32_t> placeholders;
        // The placeholders gathered here let ReplaceDocument restore them in the translated text.
        const std::string text = JoinLines(editor->CoreLines(&placeholders));
        try {
            const std::string result =
                TranslateVocabulary(W.Algorithm().KeyWords(), text, W.Algorithm().MemoryLimit);
            ReplaceDocument(editor, result, placeholders);
        } catch (const ECatalogueError &) {
            // An unclosed string: the error list shows it, the text stays as it was.
        } catch (const EMemoryBound &) {
            ShowMemoryBound(W);
        }
    }
    // This is called even when there was no editor, a run was going on or the translation failed.
    W.VocabularyChanged();
}

void TAlgorithmsEdit::actCodeFormatExecute() {
    TfrmEditor *editor = W.ActiveEditor();
    if (!editor || !PrepareAlgorithmText(editor))
        return;
    const auto answer =
        Prompter().Question(&W.Frame(), GetMessageText(QStringLiteral("AutoFormatCaption")),
                            GetMessageText(QStringLiteral("AutoFormatMessage")),
                            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Information);
    // The question is modal, and another document may have become active meanwhile; formatting
    // goes ahead only for the document it was asked about.
    if (answer != QMessageBox::Ok || W.ActiveEditor() != editor)
        return;
    std::vector<char32_t> placeholders;
    const std::string text = JoinLines(editor->CoreLines(&placeholders));
    try {
        ReplaceDocument(editor, FormatCode(W.Algorithm().KeyWords(), text, W.Algorithm().MemoryLimit),
                        placeholders);
    } catch (const ECatalogueError &) {
        // As for translation: reported in the error list, the text unchanged.
    } catch (const EMemoryBound &) {
        ShowMemoryBound(W);
    }
}

// ---- Editing commands --------------------------------------------------------------------

QWidget *TAlgorithmsEdit::FocusedPanel() const {
    QWidget *focus = QApplication::focusWidget();
    // A panel counts only if the focused widget belongs to one of the run panels; no focus means
    // no panel.
    return focus ? Run.Panels()->PanelOf(focus) : nullptr;
}

void TAlgorithmsEdit::EditCommand(QAction *action) {
    // Each action is told apart by its object name.
    const QString command = action->objectName();
    if (QWidget *panel = FocusedPanel()) {
        // Of the editing commands, only copy acts on a panel; the others are ignored while a panel
        // has the focus.
        if (command == QLatin1String("actCopy"))
            Run.Panels()->CopyFrom(panel);
        return; // the panels are read-only
    }
    TfrmEditor *editor = W.ActiveEditor();
    if (!editor)
        return;
    QsciScintilla *sed = editor->sedEditor;
    if (command == QLatin1String("actUndo"))
        sed->undo();
    else if (command == QLatin1String("actRedo"))
        sed->redo();
    else if (command == QLatin1String("actCopy"))
        sed->copy();
    else if (command == QLatin1String("actCut"))
        sed->cut();
    else if (command == QLatin1String("actPaste"))
        sed->paste();
}

// ---- Examples ----------------------------------------------------------------------------

QString TAlgorithmsEdit::ExamplesFolder(const QString &programDir) {
    // An empty argument means the program's own folder. "examples" beside it is tried before
    // "../share/velmora/examples", and the first existing folder wins.
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    for (const QString &candidate :
         {dir + QStringLiteral("/examples"), dir + QStringLiteral("/../share/velmora/examples")})
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).absolutePath();
    return {};
}

QStringList TAlgorithmsEdit::ExampleFiles() const {
    // Beside the language files: the program's folder unless the window was given another.
    const QString folder = ExamplesFolder(W.ProgramDir());
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    QStringList files;
    // Only readable *.vlm files are listed, sorted by name.
    for (const QString &name :
         dir.entryList({QStringLiteral("*.vlm")}, QDir::Files | QDir::Readable, QDir::Name))
        files << dir.absoluteFilePath(name);
    return files;
}

TfrmEditor *TAlgorithmsEdit::OpenExample(const QString &fileName) {
    TAlgorithmFileFormat format;
    const QStringList lines = ReadAlgorithmFile(fileName, format); // before a window exists
    TfrmEditor *editor = W.NewEditor();
    editor->SetLines(lines);
    editor->OriginFileName = fileName; // its test cases lie beside it
    // Emptying the undo buffer keeps the loading from being undone. With the caret at the start
    // and the modified flag cleared, the example opens as an untouched document.
    editor->sedEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->sedEditor->setCursorPosition(0, 0);
    editor->SetModified(false);
    W.ShowEditor(editor);
    // The window's vocabulary follows the example just opened.
    W.FollowVocabulary(editor);
    return editor;
}

void TAlgorithmsEdit::RebuildExamplesMenu() {
    // The old items, and the connections that belong to them, go before the list is read again.
    mnuExamples->clear();
    for (const QString &file : ExampleFiles()) {
        // A name's "&" shows as itself instead of marking an Alt key.
        QAction *item =
            mnuExamples->addAction(QFileInfo(file).completeBaseName().replace(u'&', QLatin1String("&&")));
        // The file name is captured by value, because the loop variable does not outlive the loop.
        connect(item, &QAction::triggered, this, [this, file] { Guarded([&] { OpenExample(file); }); });
    }
}

// ---- Enabling ----------------------------------------------------------------------------

// The editing commands follow the focus: a focused run panel copies its own selection, and
// nothing else of the document's editing applies to it.
void TAlgorithmsEdit::AnswerEnablingRules() {
    TEnabling &enabling = W.Enabling();
    // Yields the active document's editor, or null when no document is open; each rule below
    // checks for null.
    auto editor = [this]() -> QsciScintilla * {
        TfrmEditor *active = W.ActiveEditor();
        return active ? active->sedEditor : nullptr;
    };
    enabling.SetExtra(exUndo, [this, editor] {
        QsciScintilla *sed = editor();
        // Undo, redo, cut and paste are off while a run panel has the focus, even when the
        // document could take them.
        return !FocusedPanel() && sed && sed->isUndoAvailable();
    });
    enabling.SetExtra(exRedo, [this, editor] {
        QsciScintilla *sed = editor();
        return !FocusedPanel() && sed && sed->isRedoAvailable();
    });
    enabling.SetExtra(exCopy, [this, editor] {
        if (QWidget *panel = FocusedPanel())
            return Run.Panels()->HasSelection(panel);
        QsciScintilla *sed = editor();
        return sed && sed->hasSelectedText();
    });
    enabling.SetExtra(exCut, [this, editor] {
        QsciScintilla *sed = editor();
        return !FocusedPanel() && sed && sed->hasSelectedText();
    });
    enabling.SetExtra(exPaste, [this, editor] {
        QsciScintilla *sed = editor();
        return !FocusedPanel() && sed && !sed->isReadOnly();
    });
    // Find next and prior need a find text; the textChanged connection below re-evaluates this
    // while the user types.
    enabling.SetExtra(exFindText, [this] { return !fidFind->FindText().isEmpty(); });
    enabling.SetExtra(exExamples, [this] { return !mnuExamples->isEmpty(); });
    connect(fidFind->edtFindText, &QLineEdit::textChanged, this, [this] { W.ScheduleEnabling(); });
}
