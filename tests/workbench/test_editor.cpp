// The editor window as a document: loading, saving with the overwrite question, the
// save-before-close question, and the events the main window listens to. Every question is
// answered by a test prompter that also records what was asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <deque>

#include <Qsci/qsciscintilla.h>

#include "frm_Editor.h"
#include "prompter_double.h"
#include "unt_Localization.h"

namespace {

// Questions and file dialogs nobody queued an answer for fail the test, and are cancelled.
void Strict(TPrompterDouble &prompter) {
    prompter.Answer = QMessageBox::Cancel;
    prompter.OnUnexpected = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };
}

// A file dialog's answer: the name chosen, or cancelled for an empty name.
QStringList Chosen(const QString &name) {
    return name.isEmpty() ? QStringList() : QStringList{name};
}

QByteArray ReadBytes(const QString &name) {
    QFile file(name);
    // The "<missing>" fallback can never equal "old", an empty file or saved text, so a file that
    // was never written fails those comparisons instead of passing as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString &name, const QByteArray &bytes) {
    QFile file(name);
    // A fatal assertion here only returns from this helper; the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets a new temporary folder holding "stary.vlm" with the bytes "old" and a path
// "novy.vlm" that does not exist yet. The editor's signals are recorded in Events in the order
// they arrive.
class EditorDocument : public ::testing::Test {
protected:
    void SetUp() override {
        // The message table outlives single tests, so it is loaded only by the first fixture that
        // finds it empty.
        if (MessageTable().isEmpty())
            LoadDefaultMessages();
        Strict(Prompter);
        // The prompter is installed process-wide and is a member of this fixture, so TearDown must
        // uninstall it before the fixture goes.
        SetPrompter(&Prompter);
        ASSERT_TRUE(Dir.isValid());
        Existing = Dir.filePath(QStringLiteral("stary.vlm"));
        WriteBytes(Existing, "old");
        Fresh = Dir.filePath(QStringLiteral("novy.vlm"));
        connect();
    }
    void TearDown() override {
        SetPrompter(nullptr);
        // Leftover answers or file names mean the editor asked fewer questions or opened fewer
        // dialogs than the test queued.
        EXPECT_TRUE(Prompter.Answers.empty()) << "answers left over";
        EXPECT_TRUE(Prompter.Files.empty()) << "file names left over";
        // Every question asked in any test must offer Yes, No and Cancel, and every file dialog
        // must be the editor's svdFile.
        for (QMessageBox::StandardButtons buttons : Prompter.QuestionButtons)
            EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        for (const QString &dialog : Prompter.FileDialogs)
            EXPECT_EQ(dialog, QStringLiteral("svdFile"));
    }
    // "caption|text" of each question.
    QStringList Asked() const {
        QStringList asked;
        // Questions and QuestionCaptions are parallel lists filled together, so index i pairs a
        // caption with its text.
        for (qsizetype i = 0; i < Prompter.Questions.size(); ++i)
            asked << Prompter.QuestionCaptions[i] + QLatin1Char('|') + Prompter.Questions[i];
        return asked;
    }
    void connect() {
        // Events only sees signals from the moment of connection, so signals sent while the
        // fixture builds the editor are not in it.
        QObject::connect(&Editor, &TfrmEditor::OnSaved, [this](TfrmEditor *e) {
            Events << "saved";
            EXPECT_EQ(e, &Editor);
        });
        QObject::connect(&Editor, &TfrmEditor::OnCaptionChange,
                         [this](TfrmEditor *e) { Events << "caption:" + e->Caption(); });
        QObject::connect(&Editor, &TfrmEditor::OnModifiedChange,
                         [this](TfrmEditor *e) { Events << (e->Modified() ? "modified" : "unmodified"); });
    }
    void Type(const QString &text) {
        for (QChar c : text) {
            // Key code 0 with text makes the editor insert the character as if typed, which marks
            // the document modified, unlike SetLines.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Editor.sedEditor, &press);
        }
    }
    // What a close box does: true when the window agreed to close.
    bool Close() {
        // A close event starts out accepted, so a false result means the editor ignored it and
        // refused to close.
        QCloseEvent event;
        QApplication::sendEvent(&Editor, &event);
        return event.isAccepted();
    }

    QTemporaryDir Dir;
    QString Existing, Fresh;
    TPrompterDouble Prompter;
    TfrmEditor Editor;
    QStringList Events;
};

// The starting text as a saved file holds it: the starting lines joined by CR LF with no final
// break. The save cases prepend the typed "x".
const QByteArray StartingTextCrLf = "{ }\r\nza\xC4\x8D\xC3\xA1tek\r\n\r\nkonec";

TEST_F(EditorDocument, StartsAsTheDesignedNewDocument) {
    EXPECT_EQ(Editor.objectName(), QStringLiteral("frmEditor"));
    EXPECT_EQ(Editor.Caption(), QStringLiteral("Algoritmus"));
    EXPECT_EQ(Editor.sedEditor->objectName(), QStringLiteral("sedEditor"));
    EXPECT_EQ(Editor.sedEditor->accessibleName(), QStringLiteral("sedEditor"));
    EXPECT_EQ(Editor.Lines(), TfrmEditor::StartingLines());
    EXPECT_FALSE(Editor.Modified());
    EXPECT_EQ(Editor.ActiveLine(), -1);
    EXPECT_TRUE(Editor.FileName.isEmpty());
    EXPECT_EQ(Editor.sedEditor->tabWidth(), 2);
    // Closing here must ask nothing, because Strict would fail the test on any question.
    EXPECT_TRUE(Close()) << "an untouched new document closes without a question";
    EXPECT_TRUE(Asked().isEmpty());
}

// One save scenario. Each files entry answers one file dialog, and each answers entry answers one
// overwrite question. result is what Save returns.
struct SaveCase {
    const char *name;
    bool askForName;
    bool hasFileName;                                 // the document was saved as `Existing` before
    std::vector<const char *> files;                  // "existing", "fresh", "" (cancel), "bad"
    std::vector<QMessageBox::StandardButton> answers; // to the overwrite question
    bool result;
    const char *writtenTo; // "existing", "fresh" or nullptr
};

class EditorSave : public EditorDocument, public ::testing::WithParamInterface<SaveCase> {
protected:
    // Any tag other than the three known ones, "" included, gives an empty name, which Chosen
    // turns into a cancelled dialog.
    QString NameOf(const char *which) {
        const std::string w = which;
        if (w == "existing")
            return Existing;
        if (w == "fresh")
            return Fresh;
        // A file inside a folder that does not exist, so the write fails.
        if (w == "bad")
            return Dir.filePath(QStringLiteral("no/such/folder/x.vlm"));
        return QString();
    }
};

TEST_P(EditorSave, AsksForANameAndOverwritesOnlyWhenToldTo) {
    const SaveCase &c = GetParam();
    // A previous save is simulated by setting the name and caption directly; the file on disk
    // still holds "old".
    if (c.hasFileName) {
        Editor.FileName = Existing;
        Editor.SetCaption(QStringLiteral("stary.vlm"));
    }
    Type(QStringLiteral("x"));
    const QByteArray expected = "x" + StartingTextCrLf;
    // Cleared after typing so that the "modified" event from the keystroke is not compared with
    // the save's own events.
    Events.clear();
    for (const char *f : c.files)
        Prompter.Files.push_back(Chosen(NameOf(f)));
    for (QMessageBox::StandardButton a : c.answers)
        Prompter.Answers.push_back(a);
    const QString oldCaption = Editor.Caption();

    EXPECT_EQ(Editor.Save(c.askForName), c.result);

    // One question per queued answer. For OverwriteNoShowsTheDialogAgain: the dialog picks
    // Existing, which is asked about and answered No; the dialog runs again and picks Fresh, which
    // does not exist, so no question. That makes 1 question and 2 dialogs.
    EXPECT_EQ(Asked().size(), static_cast<qsizetype>(c.answers.size()));
    for (const QString &asked : Asked())
        EXPECT_EQ(asked, GetMessageText(QStringLiteral("ReplaceFileCaption")) + QLatin1Char('|') +
                             GetMessageText(QStringLiteral("ReplaceFileMessage")));
    EXPECT_EQ(Prompter.FileDialogs.size(), static_cast<qsizetype>(c.files.size()));
    if (c.writtenTo) {
        const QString name = NameOf(c.writtenTo);
        EXPECT_EQ(ReadBytes(name), expected);
        EXPECT_EQ(Editor.FileName, name);
        EXPECT_EQ(Editor.Caption(), QFileInfo(name).fileName());
        EXPECT_FALSE(Editor.Modified());
        // On success the caption changes first, then the modified flag clears, then the saved
        // signal follows.
        EXPECT_EQ(Events, QStringList({"caption:" + QFileInfo(name).fileName(), "unmodified", "saved"}));
    } else {
        EXPECT_TRUE(Editor.Modified());
        EXPECT_EQ(Editor.Caption(), oldCaption);
        EXPECT_TRUE(Events.isEmpty());
    }
    const std::string written = c.writtenTo ? c.writtenTo : "";
    // Files a case was not meant to write must stay untouched: Existing keeps "old" and Fresh is
    // never created.
    if (written != "existing") {
        EXPECT_EQ(ReadBytes(Existing), QByteArray("old"));
    }
    if (written != "fresh") {
        EXPECT_FALSE(QFile::exists(Fresh));
    }
}

using B = QMessageBox::StandardButton;
// The lambda names each instantiated test after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorSave,
    ::testing::Values(
        SaveCase{"NewNameSavesAtOnce", false, false, {"fresh"}, {}, true, "fresh"},
        SaveCase{"OverwriteYes", false, false, {"existing"}, {B::Yes}, true, "existing"},
        SaveCase{
            "OverwriteNoShowsTheDialogAgain", false, false, {"existing", "fresh"}, {B::No}, true, "fresh"},
        SaveCase{"OverwriteCancel", false, false, {"existing"}, {B::Cancel}, false, nullptr},
        SaveCase{"DialogCancelled", false, false, {""}, {}, false, nullptr},
        SaveCase{"NoThenDialogCancelled", false, false, {"existing", ""}, {B::No}, false, nullptr},
        SaveCase{"KnownNameNeedsNoDialog", false, true, {}, {}, true, "existing"},
        SaveCase{"SaveAsAsksEvenWithAName", true, true, {"fresh"}, {}, true, "fresh"}),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

// The write into the missing folder fails. The editor reports one error and keeps the chosen name,
// but the caption, the modified flag and the events stay as before the save.
TEST_F(EditorDocument, AFailedWriteKeepsTheDocumentModifiedButTakesTheName) {
    const QString bad = Dir.filePath(QStringLiteral("no/such/folder/x.vlm"));
    Type(QStringLiteral("x"));
    Events.clear();
    Prompter.Files.push_back(Chosen(bad));
    EXPECT_FALSE(Editor.Save(false));
    EXPECT_EQ(Prompter.Errors.size(), 1);
    EXPECT_EQ(Editor.FileName, bad);
    EXPECT_EQ(Editor.Caption(), QStringLiteral("Algoritmus"));
    EXPECT_TRUE(Editor.Modified());
    EXPECT_TRUE(Events.isEmpty());
}

// One close scenario. answers holds the reply to the save-before-close question, then any
// overwrite replies. files holds the replies to save dialogs, where only "fresh" picks a file.
// saved says whether the typed "x" reached the disk.
struct CloseCase {
    const char *name;
    bool hasFileName;
    std::vector<QMessageBox::StandardButton> answers;
    std::vector<const char *> files;
    bool closes;
    bool saved;
};

class EditorClose : public EditorDocument, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(EditorClose, AsksBeforeClosingAModifiedDocument) {
    const CloseCase &c = GetParam();
    if (c.hasFileName) {
        // A loaded file gives the document its name, so the question shows "stary.vlm" and Yes
        // saves without a dialog.
        ASSERT_TRUE(Editor.LoadFromFile(Existing));
    }
    Type(QStringLiteral("x"));
    for (QMessageBox::StandardButton a : c.answers)
        Prompter.Answers.push_back(a);
    for (const char *f : c.files)
        Prompter.Files.push_back(Chosen(std::string(f) == "fresh" ? Fresh : QString()));

    EXPECT_EQ(Close(), c.closes);
    // CloseConfirmed must agree with whether the close event was accepted.
    EXPECT_EQ(Editor.CloseConfirmed, c.closes);
    ASSERT_GE(Asked().size(), 1);
    EXPECT_EQ(Asked().first(),
              QStringLiteral("Zavřít|Přejete si algoritmus \"%1\" před jeho uzavřením nejprve uložit?")
                  .arg(c.hasFileName ? QStringLiteral("stary.vlm") : QStringLiteral("Algoritmus")));
    const QString target = c.hasFileName ? Existing : Fresh;
    // The "x" was typed at the start of the text, so a saved file begins with it. Existing
    // otherwise holds "old", and Fresh is missing and reads as "<missing>".
    if (c.saved)
        EXPECT_TRUE(ReadBytes(target).startsWith("x")) << ReadBytes(target).toStdString();
    else
        EXPECT_FALSE(ReadBytes(target).startsWith("x"));
    // Only a save clears the flag; a close answered No leaves the document modified.
    EXPECT_EQ(Editor.Modified(), !c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorClose,
    ::testing::Values(CloseCase{"YesSavesUnderItsName", true, {B::Yes}, {}, true, true},
                      CloseCase{"YesOnANewDocumentAsksForAName", false, {B::Yes}, {"fresh"}, true, true},
                      CloseCase{"YesButDialogCancelledStaysOpen", false, {B::Yes}, {""}, false, false},
                      CloseCase{"NoClosesWithoutSaving", true, {B::No}, {}, true, false},
                      CloseCase{"CancelStaysOpen", true, {B::Cancel}, {}, false, false}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

TEST_F(EditorDocument, LoadsAFileAndWritesItBackByteForByte) {
    // Windows-1250 with CR breaks and a final break: "začátek", "napiš 'ž'", "".
    const QByteArray bytes = "za\xE8\xE1tek\rnapi\x9A '\x9E'\r";
    const QString name = Dir.filePath(QStringLiteral("cp.vlm"));
    WriteBytes(name, bytes);
    // A missing file fails the load and leaves the starting lines and the events untouched.
    EXPECT_FALSE(Editor.LoadFromFile(Dir.filePath(QStringLiteral("missing.vlm"))));
    EXPECT_EQ(Editor.Lines(), TfrmEditor::StartingLines());
    EXPECT_TRUE(Events.isEmpty());

    ASSERT_TRUE(Editor.LoadFromFile(name));
    EXPECT_EQ(Editor.Lines(),
              QStringList({QStringLiteral("začátek"), QStringLiteral("napiš 'ž'"), QString()}));
    EXPECT_EQ(Editor.FileName, QFileInfo(name).absoluteFilePath());
    EXPECT_EQ(Editor.Caption(), QStringLiteral("cp.vlm"));
    EXPECT_FALSE(Editor.Modified());
    // The load must replace the text without an undo step, or undo would restore the starting
    // text.
    EXPECT_FALSE(Editor.sedEditor->isUndoAvailable()) << "undo must not bring back the starting text";
    EXPECT_TRUE(Close());

    // Forcing the flag makes Save write although nothing was typed. With FileName set, no dialog
    // opens, and the file must come back unchanged, CR breaks and final break included.
    Editor.SetModified(true);
    ASSERT_TRUE(Editor.Save(false));
    EXPECT_EQ(ReadBytes(name), bytes);

    // The core sees Windows-1250 lines.
    EXPECT_EQ(Editor.CoreLines(), TArrayOfString({"za\xE8\xE1tek", "napi\x9A '\x9E'", ""}));
}

TEST_F(EditorDocument, ReportsModificationAndCaretMovesOnlyWhenTheyChange) {
    std::vector<int> moves;
    QObject::connect(&Editor, &TfrmEditor::OnCaretMove,
                     [&](TfrmEditor *, TStatusChanges changes) { moves.push_back(changes.toInt()); });
    // The editor tells caret moves when it updates its view, so it must be on screen.
    Editor.show();
    auto settle = [] { QApplication::processEvents(); };
    settle();
    moves.clear();
    Editor.SetCaret(2, 1);
    settle();
    Type(QStringLiteral("ab"));
    settle();
    Editor.SetCaret(2, 3); // where it already is
    settle();
    Editor.SetCaret(4, 3);
    settle();
    Editor.SetCaret(1, 1);
    settle();

    EXPECT_EQ(Events, QStringList({"modified"})) << "one change of the flag for several keys";
    EXPECT_EQ(moves, (std::vector<int>{scCaretY, scCaretX, scCaretY, scCaretX | scCaretY}));
    EXPECT_EQ(Editor.CaretLine(), 1);
    EXPECT_EQ(Editor.CaretColumn(), 1);

    // Columns count characters: after "začá" on line 2 the caret is in column 5.
    Editor.SetCaret(2, 5);
    EXPECT_EQ(Editor.CaretColumn(), 5);
    Editor.SetCaret(9, 99); // clamped to the text
    EXPECT_EQ(Editor.CaretLine(), 4);
    EXPECT_EQ(Editor.CaretColumn(), 6);
}

TEST_F(EditorDocument, ReportsItsDestruction) {
    // The pointer sent during deletion is only compared, never dereferenced.
    auto *editor = new TfrmEditor;
    TfrmEditor *reported = nullptr;
    QObject::connect(editor, &TfrmEditor::OnDestroyed, [&](TfrmEditor *e) { reported = e; });
    delete editor;
    EXPECT_EQ(reported, editor);
}

TEST_F(EditorDocument, ALanguageFileGivesANewWindowItsStartingTextAndDialogTitle) {
    const QString lng = Dir.filePath(QStringLiteral("Test.lng"));
    // The section names the form. A Lines.New entry gives the comma-separated starting lines,
    // where a quoted item may hold the braces and empty items are empty lines. A Title entry sets
    // the dialog's title.
    WriteBytes(lng, "[frmEditor]\n"
                    "sedEditor.Lines.New=\"{ Nov\xC3\xBD }\",begin,,end\n"
                    "svdFile.Title=Save algorithm\n");
    TranslateForm(&Editor, lng, true);
    EXPECT_EQ(Editor.Lines(), QStringList({QStringLiteral("{ Nový }"), "begin", "", "end"}));
    EXPECT_EQ(Editor.svdFile->windowTitle(), QStringLiteral("Save algorithm"));
    EXPECT_FALSE(Editor.Modified()) << "a starting text is no change of the user's";
    EXPECT_FALSE(Editor.sedEditor->isUndoAvailable());

    Type(QStringLiteral("x"));
    EXPECT_TRUE(Editor.Modified());
    // Undo is another change, so the document stays modified even when undo restores the text.
    Editor.sedEditor->undo();
    EXPECT_TRUE(Editor.Modified()) << "every change counts, undoing one too";
}

TEST_F(EditorDocument, GotoLineCentresTheLineWithTheCaretAtItsStart) {
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("řádek %1").arg(i);
    Editor.SetLines(lines);
    Editor.resize(400, 300);
    Editor.show();
    QApplication::processEvents();
    // A selection is made first, so the test can check that GotoLine clears it.
    Editor.sedEditor->setSelection(0, 0, 3, 2);
    Editor.GotoLine(120);
    EXPECT_EQ(Editor.CaretLine(), 120);
    EXPECT_EQ(Editor.CaretColumn(), 1);
    EXPECT_FALSE(Editor.sedEditor->hasSelectedText());
    const int onScreen =
        static_cast<int>(Editor.sedEditor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    ASSERT_GT(onScreen, 2);
    EXPECT_EQ(Editor.sedEditor->firstVisibleLine(), 119 - onScreen / 2);
}

TEST_F(EditorDocument, CharactersOutsideTheCodePageSurviveATripThroughTheCore) {
    // The arrow has no place in the core's code page and ž has one, so only the arrow should
    // become a placeholder.
    Editor.SetLines({QStringLiteral("napiš '→ ž'"), QStringLiteral("konec")});
    std::vector<char32_t> placeholders;
    const TArrayOfString core = Editor.CoreLines(&placeholders);
    ASSERT_EQ(core.size(), 2u);
    EXPECT_EQ(core[0], "napi\x9A '\x98 \x9E'");
    // The replaced characters are collected in the order they occur, and SetCoreText needs this
    // same list to put them back.
    EXPECT_EQ(placeholders, std::vector<char32_t>({U'→'}));
    // The trailing CR LF gives the final empty line in the result.
    Editor.SetCoreText(core[0] + "\r\n" + core[1] + "\r\n", placeholders);
    EXPECT_EQ(Editor.Lines(),
              QStringList({QStringLiteral("napiš '→ ž'"), QStringLiteral("konec"), QString()}));
}

// The area takes ownership of both editors through their sub-windows, so they are deleted with it.
TEST(EditorActivation, ReportsBecomingTheActiveDocumentInADocumentArea) {
    QMdiArea area;
    auto *first = new TfrmEditor;
    auto *second = new TfrmEditor;
    area.addSubWindow(first);
    area.addSubWindow(second);
    area.resize(500, 400);
    area.show();
    QApplication::processEvents();
    QList<TfrmEditor *> activated;
    for (TfrmEditor *editor : {first, second})
        QObject::connect(editor, &TfrmEditor::OnActivated, [&](TfrmEditor *e) { activated << e; });

    area.setActiveSubWindow(area.subWindowList().at(0));
    area.setActiveSubWindow(area.subWindowList().at(1));
    // Activating the window that is already active must not report it again.
    area.setActiveSubWindow(area.subWindowList().at(1)); // already active: nothing new
    EXPECT_EQ(activated, QList<TfrmEditor *>({first, second}));

    // The sub-window's close box asks the editor, which may refuse.
    TPrompterDouble prompter;
    Strict(prompter);
    SetPrompter(&prompter);
    second->SetModified(true);
    // The modified second editor asks before closing. Cancel makes it refuse, so close() returns
    // false and both sub-windows stay.
    prompter.Answers.push_back(QMessageBox::Cancel);
    EXPECT_FALSE(area.subWindowList().at(1)->close());
    EXPECT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(prompter.QuestionButtons,
              QList<QMessageBox::StandardButtons>{QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    // The local prompter dies at the end of this test, so it is uninstalled first.
    SetPrompter(nullptr);
}

} // namespace
