// The main window's documents, driven in-process: numbering, the command line, opening
// (twice, dropped), the reopen list, the tab strip and window list in step, the status bar,
// the vocabulary switch, and closing with the save question answered by a test prompter.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <memory>
#include <stdexcept>

#include <Qsci/qsciscintilla.h>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsRun.h"
#include "frm_RunPanels.h"
#include "prompter_double.h"
#include "unt_Highlighter.h"
#include "unt_Localization.h"
#include "unt_ReadReason.h"
#include "vlm_Encoding.h"

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Questions nobody queued an answer for fail the test, and are cancelled.
void Strict(TPrompterDouble &prompter) {
    prompter.Answer = QMessageBox::Cancel;
    prompter.OnUnexpected = [](const QString &what) {
        if (what.startsWith(QStringLiteral("unexpected question")))
            ADD_FAILURE() << what.toStdString();
    };
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Strict(Prompts);
        SetPrompter(&Prompts);
        Window = std::make_unique<TfrmAlgorithms>();
    }
    void TearDown() override {
        // Nothing may be left to ask when the window goes.
        for (TfrmEditor *editor : Window->Editors())
            editor->SetModified(false);
        Window.reset();
        SetPrompter(nullptr);
    }

    QString WriteFile(const QString &name, const QByteArray &bytes) {
        QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray ReadFile(const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // As from a menu: the enabling rules are evaluated first, as when the application is idle.
    // Closed windows are freed at once, as the event loop would free them.
    void Trigger(QAction *action) {
        Window->UpdateActions();
        action->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TfrmEditor *New() {
        Trigger(Window->Action("actNew"));
        return Window->ActiveEditor();
    }
    QStringList Captions() const {
        QStringList captions;
        for (TfrmEditor *editor : Window->Editors())
            captions << editor->Caption();
        return captions;
    }
    // The tab strip and the window list hold the documents' captions, in the same order, an
    // "&" doubled so that it shows as itself instead of marking an Alt key.
    void ExpectListsInStep() {
        QStringList tabs, items, shown;
        for (int i = 0; i < Window->findChild<QTabBar *>("tabWindows")->count(); ++i)
            tabs << Window->findChild<QTabBar *>("tabWindows")->tabText(i);
        for (QAction *item : Window->findChild<QMenu *>("mnuWindowList")->actions())
            items << item->text();
        for (QString caption : Captions())
            shown << caption.replace("&", "&&");
        EXPECT_EQ(tabs, shown);
        EXPECT_EQ(items, shown);
    }

    // Languages/<name>.lng in the test's folder, which the window then uses.
    QString WriteLanguage(const QString &name, const QByteArray &bytes) {
        QDir(Dir.path()).mkpath("Languages");
        return WriteFile("Languages/" + name + ".lng", bytes);
    }
    void UseLanguage(const QByteArray &bytes) {
        WriteLanguage("Test", bytes);
        Window->SetProgramDir(Dir.path());
        Window->SetLanguage("Test");
        Window->ApplyLanguage();
    }

    // A drag entering `target` and dropped there, as the platform delivers it.
    static bool DropFiles(QWidget *target, const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    QTemporaryDir Dir;
    TPrompterDouble Prompts;
    std::unique_ptr<TfrmAlgorithms> Window;
};

// Fails whatever sets a document window's numbered caption, as a failure anywhere inside the
// creation of a window would; or the main window's caption from a language file.
class TFailingCaption : public QObject {
public:
    explicit TFailingCaption(QString prefix) : FPrefix(std::move(prefix)) { qApp->installEventFilter(this); }
    ~TFailingCaption() override { qApp->removeEventFilter(this); }
    bool Armed = true;
    int Failures = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (Armed && event->type() == QEvent::WindowTitleChange && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->windowTitle().startsWith(FPrefix)) {
            ++Failures;
            throw std::runtime_error("the caption cannot be set");
        }
        return false;
    }

private:
    QString FPrefix;
};

TEST_F(MainWindow, StartsAsDesigned) {
    EXPECT_EQ(Window->objectName(), "frmAlgorithms");
    EXPECT_EQ(Window->windowTitle(), "Velmora");
    EXPECT_TRUE(Window->Editors().isEmpty());
    EXPECT_EQ(Window->StatusPanel(TfrmAlgorithms::spCaret)->text(), "1 : 1");
    EXPECT_EQ(Window->Action("actNew")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(Window->Action("actClose")->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(Window->Action("actKirdaToCode")->text().remove(u'&'),
              QString::fromUtf8("Převést Češtinu na Kód"));
    EXPECT_TRUE(Window->Action("actNew")->toolTip().endsWith("(Ctrl+N)"))
        << Window->Action("actNew")->toolTip().toStdString();
    // The four panels sit in their sites.
    EXPECT_EQ(Window->dockWidgetArea(Window->findChild<QDockWidget *>("dcpOutput")),
              Qt::BottomDockWidgetArea);
    EXPECT_EQ(Window->dockWidgetArea(Window->findChild<QDockWidget *>("dcpErrors")),
              Qt::BottomDockWidgetArea);
    EXPECT_EQ(Window->dockWidgetArea(Window->findChild<QDockWidget *>("dcpVariables")),
              Qt::RightDockWidgetArea);
    EXPECT_EQ(Window->dockWidgetArea(Window->findChild<QDockWidget *>("dcpArrays")), Qt::RightDockWidgetArea);
    // Widgets without a caption of their own carry their element name for screen readers;
    // the status bar panels are heard by their text and keep the element name as description.
    EXPECT_EQ(Window->findChild<QTabBar *>("tabWindows")->accessibleName(), "tabWindows");
    Window->ShowHint("Spustit algoritmus");
    for (QLabel *panel :
         {Window->StatusPanel(TfrmAlgorithms::spRunState), Window->StatusPanel(TfrmAlgorithms::spCaret),
          Window->StatusPanel(TfrmAlgorithms::spModified), Window->StatusPanel(TfrmAlgorithms::spHint),
          Window->StatusPanel(TfrmAlgorithms::spKeyboard)}) {
        EXPECT_EQ(panel->accessibleDescription(), panel->objectName());
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(panel);
        ASSERT_NE(heard, nullptr);
        if (panel != Window->StatusPanel(TfrmAlgorithms::spRunState)) {
            EXPECT_EQ(heard->text(QAccessible::Name), panel->text()) << panel->objectName().toStdString();
        }
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Window->StatusPanel(TfrmAlgorithms::spCaret))
                  ->text(QAccessible::Name),
              "1 : 1");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Window->StatusPanel(TfrmAlgorithms::spRunState))
                  ->text(QAccessible::Name),
              GetMessageText("RunLightOff"));
}

TEST_F(MainWindow, NewDocumentsAreNumberedWithTheLowestFreeNumber) {
    TfrmEditor *first = New();
    New();
    New();
    EXPECT_EQ(Captions(), QStringList({"Algoritmus 1", "Algoritmus 2", "Algoritmus 3"}));
    EXPECT_EQ(first->Lines(), TfrmEditor::StartingLines());

    Trigger(Window->Action("actClose")); // the active one: Algoritmus 3
    Window->ShowEditor(first);
    Trigger(Window->Action("actClose"));
    EXPECT_EQ(Captions(), QStringList({"Algoritmus 2"}));
    New();
    EXPECT_EQ(Captions(), QStringList({"Algoritmus 2", "Algoritmus 1"}));
    New();
    EXPECT_EQ(Captions(), QStringList({"Algoritmus 2", "Algoritmus 1", "Algoritmus 3"}));
    ExpectListsInStep();
    EXPECT_TRUE(Prompts.Questions.isEmpty()) << "unchanged documents close without a question";
}

TEST_F(MainWindow, ACaptionTextWithoutANumberDoesNotHangNumbering) {
    // A language file whose "Messages" lack the caption: every number reads the same text.
    MessageTable().clear();
    New();
    New();
    EXPECT_EQ(Captions(), QStringList({"unknown message", "unknown message"}));
}

TEST_F(MainWindow, CaptionsTabsAndWindowListStayInStep) {
    New();
    New();
    New();
    ExpectListsInStep();
    // A saved document takes its file name, and gives its number back.
    Prompts.Files.push_back({Dir.filePath("soucet.vlm")});
    Window->ShowEditor(Window->Editors()[1]);
    Trigger(Window->Action("actSaveAs"));
    EXPECT_EQ(Captions(), QStringList({"Algoritmus 1", "soucet.vlm", "Algoritmus 3"}));
    EXPECT_EQ(Window->NextAlgorithmCaption(), "Algoritmus 2");
    ExpectListsInStep();
    EXPECT_EQ(Window->ReopenList(), QStringList({Dir.filePath("soucet.vlm")}));

    Window->ShowEditor(Window->Editors()[0]);
    Trigger(Window->Action("actClose"));
    ExpectListsInStep();
    EXPECT_EQ(Window->findChild<QTabBar *>("tabWindows")->currentIndex(),
              Window->Editors().indexOf(Window->ActiveEditor()));

    // Choosing a tab brings its document to the front.
    Window->findChild<QTabBar *>("tabWindows")->setCurrentIndex(1);
    EXPECT_EQ(Window->ActiveEditor(), Window->Editors()[1]);
    Window->findChild<QMenu *>("mnuWindowList")->actions()[0]->trigger();
    EXPECT_EQ(Window->ActiveEditor(), Window->Editors()[0]);
    EXPECT_EQ(Window->findChild<QTabBar *>("tabWindows")->currentIndex(), 0);
}

TEST_F(MainWindow, LanguageIsAppliedInOrderToTheWindowAndNewDocuments) {
    QDir(Dir.path()).mkdir("Languages");
    WriteFile(QString::fromUtf8("Languages/Testovací.lng"), R"([Language]
Locale=cs
[Messages]
AlgorithmCaption=Program %d
Changed=Upraveno
CzechToPasCaption=Do kódu
CzechToPasHint=Přeložit do kódu
[Menu]
dxSBAR_DIALOGOK=Budiž
[frmAlgorithms]
frmAlgorithms.Caption=Velmora CZ
actNew.Caption=Nový soubor
actNew.Hint=Založí nový algoritmus
mnuFile.Caption=Soubory
dcpOutput.Caption=Výpis
[frmEditor]
sedEditor.Lines.New=začátek,konec
)");
    Window->SetProgramDir(Dir.path());
    Window->SetLanguage(QString::fromUtf8("Testovací"));
    Window->ApplyLanguage();
    Window->ApplyLanguage(); // as the settings dialog does on every apply

    EXPECT_EQ(Window->windowTitle(), "Velmora CZ");
    EXPECT_EQ(Window->Action("actNew")->text(), QString::fromUtf8("Nový soubor"));
    EXPECT_EQ(Window->Action("actNew")->toolTip(), QString::fromUtf8("Založí nový algoritmus (Ctrl+N)"));
    EXPECT_EQ(Window->findChild<QMenu *>("mnuFile")->title(), "Soubory");
    EXPECT_EQ(Window->findChild<QDockWidget *>("dcpOutput")->windowTitle(), QString::fromUtf8("Výpis"));
    // State-dependent texts come from the messages just loaded.
    EXPECT_EQ(Window->Action("actKirdaToCode")->text(), QString::fromUtf8("Do kódu"));
    EXPECT_EQ(ToolkitText("dxSBAR_DIALOGOK"), QString::fromUtf8("Budiž"));
    // Qt's own texts speak the language too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Zrušit"));

    TfrmEditor *editor = New();
    EXPECT_EQ(editor->Caption(), "Program 1");
    EXPECT_EQ(editor->Lines(), QStringList({QString::fromUtf8("začátek"), "konec"}));
    editor->sedEditor->insert("x");
    EXPECT_EQ(Window->StatusPanel(TfrmAlgorithms::spModified)->text(), "Upraveno");

    // Back to Qt's English and the built-in toolkit texts for the other tests.
    WriteFile("Languages/None.lng", "[Language]\nLocale=xx\n");
    LoadQtTranslations(Dir.filePath("Languages/None.lng"));
    ResetToolkitTexts();
}

// A file named on the command line that cannot be opened is named, with the reason, and the
// workbench starts with a new document as without one.
TEST(CommandLineFileName, AFileThatCannotBeOpenedIsNamedWithItsReason) {
    TPrompterDouble prompts;
    SetPrompter(&prompts);
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.vlm"), loop = dir.filePath("loop.vlm");
    ASSERT_TRUE(QFile::link(loop, loop));
    const struct {
        QString Name;
        TReadOutcome Outcome;
    } cases[] = {{missing, roMissing}, {dir.path(), roNotRegular}, {loop, roLinkLoop}};
    for (const auto &c : cases) {
        prompts.Errors.clear();
        TfrmAlgorithms window;
        window.SetCommandLineArguments({c.Name});
        window.show();
        ASSERT_EQ(prompts.Errors.size(), 1) << c.Name.toStdString();
        EXPECT_EQ(prompts.Errors[0], FormatMessage("FileOpenFailed", {c.Name, ReadReasonText(c.Outcome)}));
        EXPECT_EQ(window.Editors().size(), 1);
    }
    SetPrompter(nullptr);
}

TEST(CommandLineFileName, JoinsArgumentsAndDropsQuotes) {
    struct Case {
        QStringList arguments;
        QString expected;
    } cases[] = {
        {{}, ""},
        {{"/tmp/a.vlm"}, "/tmp/a.vlm"},
        {{"/tmp/my", "algorithms/a", "b.vlm"}, "/tmp/my algorithms/a b.vlm"}, // unquoted, with blanks
        {{"\"/tmp/my algorithms/a.vlm\""}, "/tmp/my algorithms/a.vlm"},       // quotes left in by the caller
        {{"\"\" \"/tmp/x.vlm\""}, "/tmp/x.vlm"},                              // leading quotes and blanks go
        {{"\"/tmp/x.vlm"}, "/tmp/x.vlm"},
        {{"/tmp/x.vlm\"\""}, "/tmp/x.vlm\""}, // one quote at the end only
        {{"\"a\""}, "a"},
        {{"\"\""}, "\"\""}, // two characters stay as given
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmAlgorithms::CommandLineFileName(c.arguments), c.expected)
            << c.arguments.join('|').toStdString();
}

TEST_F(MainWindow, ShowingOpensTheCommandLineFileOrANewDocument) {
    QString path = WriteFile("my algorithm.vlm", "napiš(1)\r\n");
    Window->SetCommandLineArguments(path.split(' ')); // given without quotes
    Window->show();
    ASSERT_EQ(Window->Editors().size(), 1);
    EXPECT_EQ(Window->ActiveEditor()->FileName, path);
    EXPECT_EQ(Window->ActiveEditor()->Caption(), "my algorithm.vlm");
    EXPECT_EQ(Window->ReopenList(), QStringList({path}));

    auto other = std::make_unique<TfrmAlgorithms>();
    other->SetCommandLineArguments({Dir.filePath("missing.vlm")});
    other->show();
    ASSERT_EQ(other->Editors().size(), 1);
    EXPECT_EQ(other->ActiveEditor()->Caption(), "Algoritmus 1");
    EXPECT_EQ(other->ActiveEditor()->Lines(), TfrmEditor::StartingLines());
    EXPECT_TRUE(other->ReopenList().isEmpty());
}

TEST_F(MainWindow, OpeningAnOpenFileAgainBringsItsWindowToTheFront) {
    QString a = WriteFile("a.vlm", "konec");
    QString b = WriteFile("b.vlm", "konec");
    ASSERT_TRUE(Window->OpenAlgorithm(a));
    ASSERT_TRUE(Window->OpenAlgorithm(b));
    TfrmEditor *first = Window->Editors()[0];
    first->sedEditor->insert("x"); // the edit must survive

    EXPECT_TRUE(Window->OpenAlgorithm(Dir.path() + "/./a.vlm"));
    EXPECT_EQ(Window->Editors().size(), 2);
    EXPECT_EQ(Window->ActiveEditor(), first);
    EXPECT_TRUE(first->Modified());
    EXPECT_EQ(Window->ReopenList().first(), a);

    EXPECT_FALSE(Window->OpenAlgorithm(Dir.filePath("missing.vlm")));
    EXPECT_EQ(Window->Editors().size(), 2);
}

TEST_F(MainWindow, OpenCommandAndDroppedFilesOpenDocuments) {
    Window->SetCommandLineArguments({Dir.filePath("missing.vlm")});
    Window->show(); // with a new document
    Window->ActiveEditor()->SetModified(false);
    QString a = WriteFile("a.vlm", "konec");
    Prompts.Files.push_back({a});
    Trigger(Window->Action("actOpen"));
    ASSERT_EQ(Window->Editors().size(), 2);
    EXPECT_EQ(Window->ActiveEditor()->FileName, a);

    QString b = WriteFile("b.vlm", "konec");
    QString text = WriteFile("notes.png", "not an algorithm");
    EXPECT_TRUE(DropFiles(Window.get(), {QUrl::fromLocalFile(b), QUrl::fromLocalFile(text)}));
    ASSERT_EQ(Window->Editors().size(), 3);
    EXPECT_EQ(Window->ActiveEditor()->FileName, b);
    EXPECT_FALSE(DropFiles(Window.get(), {QUrl::fromLocalFile(text)}));

    // Dropped on a document's text, it opens too instead of being inserted.
    QString c = WriteFile("c.vlm", "konec");
    EXPECT_TRUE(DropFiles(Window->Editors()[1]->sedEditor->viewport(), {QUrl::fromLocalFile(c)}));
    EXPECT_EQ(Window->Editors().size(), 4);
    EXPECT_EQ(Window->Editors()[1]->Lines(), QStringList({"konec"}));
}

TEST_F(MainWindow, AFileThatCannotBeReadIsReportedAndKeepsItsNewWindow) {
    // Exists, but every read of it fails (Linux).
    const QString unreadable = "/proc/self/mem";
    EXPECT_THROW(Window->OpenAlgorithm(unreadable), EFileError);
    ASSERT_EQ(Window->Editors().size(), 1);
    TfrmEditor *editor = Window->Editors()[0];
    EXPECT_EQ(editor->Caption(), "Algoritmus 1");
    EXPECT_EQ(editor->Lines(), TfrmEditor::StartingLines());
    EXPECT_TRUE(Window->ReopenList().isEmpty());
    // The window is on screen as the active document: it is the one Check and Run act on.
    EXPECT_FALSE(Window->SubWindowOf(editor)->isHidden());
    EXPECT_EQ(Window->ActiveEditor(), editor);

    // From a command, the message reaches the user instead of the event loop.
    Prompts.Files.push_back({unreadable});
    Trigger(Window->Action("actOpen"));
    EXPECT_EQ(Prompts.Errors.size(), 1);
    EXPECT_EQ(Prompts.ErrorCaptions.value(0), QGuiApplication::applicationDisplayName());
    ASSERT_EQ(Window->Editors().size(), 2);
    EXPECT_FALSE(Window->SubWindowOf(Window->Editors()[1])->isHidden());
    EXPECT_EQ(Window->ActiveEditor(), Window->Editors()[1]);

    // From the command line, at start-up: one message, one usable document.
    auto other = std::make_unique<TfrmAlgorithms>();
    other->SetCommandLineArguments({unreadable});
    other->show();
    EXPECT_EQ(Prompts.Errors.size(), 2);
    ASSERT_EQ(other->Editors().size(), 1);
    EXPECT_EQ(other->ActiveEditor(), other->Editors()[0]);
    EXPECT_TRUE(other->SubWindowOf(other->Editors()[0])->isVisible());
    EXPECT_EQ(other->Editors()[0]->Lines(), TfrmEditor::StartingLines());
}

TEST_F(MainWindow, ABadCaptionTextNeitherHidesWindowsNorStopsTheCommandLineFile) {
    UseLanguage("[Messages]\nAlgorithmCaption=Alg %d %d\n");
    const QString path = WriteFile("a.vlm", "konec");
    Window->SetCommandLineArguments({path});
    Window->show();
    ASSERT_EQ(Window->Editors().size(), 1);
    EXPECT_EQ(Window->ActiveEditor()->FileName, path);
    // New documents take the built-in caption.
    EXPECT_EQ(New()->Caption(), "Algoritmus 1");
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    EXPECT_EQ(Window->findChild<QMdiArea *>("mdiDocuments")->subWindowList().size(), 2);
    ExpectListsInStep();
}

TEST_F(MainWindow, AFailureWhileCreatingADocumentWindowLeavesNoTraceAndIsToldOnce) {
    TFailingCaption failing("Algoritmus ");
    // At start-up, for the file of the command line and for a new document alike.
    const QString file = WriteFile("a.vlm", "konec");
    for (const QStringList &arguments : {QStringList{file}, QStringList{}}) {
        auto window = std::make_unique<TfrmAlgorithms>();
        window->SetCommandLineArguments(arguments);
        const qsizetype errors = Prompts.Errors.size();
        window->show();
        EXPECT_EQ(Prompts.Errors.size(), errors + 1);
        EXPECT_TRUE(window->Editors().isEmpty());
        EXPECT_TRUE(window->findChild<QMdiArea *>("mdiDocuments")->subWindowList().isEmpty());
        EXPECT_EQ(window->findChild<QTabBar *>("tabWindows")->count(), 0);
        EXPECT_TRUE(window->findChild<QMenu *>("mnuWindowList")->actions().isEmpty());
    }

    // Beside open documents: the others stay as they were, and the active one stays active.
    failing.Armed = false;
    TfrmEditor *first = New();
    const QString path = WriteFile("b.vlm", "konec");
    ASSERT_TRUE(Window->OpenAlgorithm(path));
    TfrmEditor *second = Window->ActiveEditor();
    failing.Armed = true;
    Prompts.Errors.clear();
    const int failures = failing.Failures;
    Trigger(Window->Action("actNew"));
    Prompts.Files.push_back({file});
    Trigger(Window->Action("actOpen"));
    EXPECT_EQ(failing.Failures, failures + 2);
    EXPECT_EQ(Prompts.Errors.size(), 2); // one for each
    EXPECT_EQ(Window->Editors(), QList<TfrmEditor *>({first, second}));
    EXPECT_EQ(Window->findChild<QMdiArea *>("mdiDocuments")->subWindowList().size(), 2);
    EXPECT_EQ(Window->ActiveEditor(), second);
    EXPECT_EQ(Window->findChild<QTabBar *>("tabWindows")->currentIndex(), 1);
    ExpectListsInStep();

    failing.Armed = false;
    EXPECT_EQ(New()->Caption(), "Algoritmus 2");
    ExpectListsInStep();
}

// An "&" in a file name is no Alt key: the tab, the window list and the reopen list show it
// as it is, while the caption itself (a message box's title) keeps a single one.
TEST_F(MainWindow, AnAmpersandInAFileNameShowsAsItself) {
    const QString file = Dir.filePath("R&D.vlm");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("začátek\r\nkonec\r\n");
    out.close();
    ASSERT_TRUE(Window->OpenAlgorithm(file));
    EXPECT_EQ(Window->ActiveEditor()->Caption(), "R&D.vlm");
    EXPECT_EQ(Window->findChild<QTabBar *>("tabWindows")->tabText(0), "R&&D.vlm");
    ExpectListsInStep();
    Trigger(Window->Action("actClose"));
    ASSERT_FALSE(Window->findChild<QMenu *>("mnuReopen")->actions().isEmpty());
    EXPECT_TRUE(Window->findChild<QMenu *>("mnuReopen")->actions().first()->text().endsWith("R&&D.vlm"));
}

TEST_F(MainWindow, ReopenListKeepsTheNineNewestNewestFirst) {
    QStringList files;
    for (int i = 0; i < 10; ++i)
        files << WriteFile(QStringLiteral("f%1.vlm").arg(i), "konec");
    for (const QString &file : files)
        ASSERT_TRUE(Window->OpenAlgorithm(file));
    QStringList expected;
    for (int i = 9; i >= 1; --i)
        expected << files[i];
    EXPECT_EQ(Window->ReopenList(), expected);
    ASSERT_EQ(Window->findChild<QMenu *>("mnuReopen")->actions().size(), 9);
    EXPECT_EQ(Window->findChild<QMenu *>("mnuReopen")->actions()[0]->data().toString(), files[9]);

    // Reopening an entry moves it to the top; the same name in other letter case is one entry.
    Window->findChild<QMenu *>("mnuReopen")->actions()[4]->trigger();
    EXPECT_EQ(Window->ReopenList().first(), files[5]);
    Window->AddToReopenList(files[3].toUpper());
    EXPECT_EQ(Window->ReopenList().size(), 9);
    EXPECT_EQ(Window->ReopenList().first(), files[3].toUpper());
    EXPECT_EQ(Window->ReopenList().count(files[3]), 0);
}

TEST_F(MainWindow, ClosingAsksForEveryModifiedDocumentAndStopsAtCancel) {
    TfrmEditor *first = New();
    TfrmEditor *second = New();
    first->sedEditor->insert("x");
    second->sedEditor->insert("y");

    Prompts.Answers = {QMessageBox::No, QMessageBox::Cancel};
    EXPECT_FALSE(Window->CloseAllEditors());
    EXPECT_EQ(Prompts.Questions.size(), 2);
    EXPECT_EQ(Captions(), QStringList({"Algoritmus 2"}));
    EXPECT_TRUE(Window->Editors()[0]->Modified());

    // Closing the main window with Cancel keeps it open.
    Prompts.Answers = {QMessageBox::Cancel};
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Window->Editors().size(), 1);

    // Yes saves under a chosen name, then the window closes.
    QString path = Dir.filePath("saved.vlm");
    Prompts.Answers = {QMessageBox::Yes};
    Prompts.Files.push_back({path});
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Window->Editors().isEmpty());
    // A new document is written as UTF-8 with CR LF; the edit was made at the caret.
    EXPECT_EQ(ReadFile(path), QByteArray("y{ }\r\nza\xC4\x8D\xC3\xA1tek\r\n\r\nkonec"));
}

TEST_F(MainWindow, AModifiedDocumentIsNeverDiscardedWithoutItsQuestion) {
    // A language file whose question asks for a value too many.
    UseLanguage("[Messages]\nClose=Zavřít\nSaveAlgorithmBeforeExit=Uložit \"%s\" do %s?\n"
                "AlgorithmCaption=Algoritmus %d\n");
    TfrmEditor *editor = New();
    editor->sedEditor->insert("x");
    // Every way of closing, twice over: the built-in question is asked each time, and Cancel
    // keeps the document.
    auto closeEveryWay = [this] {
        Prompts.Answers = {QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel};
        EXPECT_FALSE(Window->close());
        Trigger(Window->Action("actClose"));
        EXPECT_FALSE(Window->CloseAllEditors());
    };
    closeEveryWay();
    closeEveryWay();
    EXPECT_EQ(Prompts.Questions,
              QStringList(6, QString::fromUtf8("Přejete si algoritmus \"Algoritmus 1\" před jeho uzavřením "
                                               "nejprve uložit?")));
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    ASSERT_EQ(Window->Editors(), QList<TfrmEditor *>({editor}));
    EXPECT_TRUE(editor->Modified());

    // A failure while asking keeps it too, every time, and is told each time.
    Prompts.QuestionsFail = true;
    closeEveryWay();
    closeEveryWay();
    Prompts.Answers.clear();
    EXPECT_EQ(Prompts.Errors.size(), 6);
    ASSERT_EQ(Window->Editors(), QList<TfrmEditor *>({editor}));
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(Window->findChild<QTabBar *>("tabWindows")->count(), 1);

    // Asking works again: No discards the edit and the window closes.
    Prompts.QuestionsFail = false;
    Prompts.Answers = {QMessageBox::No};
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Window->Editors().isEmpty());
}

TEST_F(MainWindow, ABrokenLanguageFileAtStartUpIsSilentAndLeavesTheBuiltInTexts) {
    // Words that would break algorithms, texts that do not fit their values, and applying the
    // window's texts fails on the way.
    WriteLanguage("English", "[frmAlgorithms]\nfrmAlgorithms.Caption=Broken\n"
                             "[KeyWords]\nbegin=konec\nend=:=\nif=\n"
                             "[algAlgorithm]\nError.6=%d %d\n"
                             "[Messages]\nError=%s%s%d\nAlgorithmCaption=Alg %d %d\n");
    TFailingCaption failing("Broken");
    auto window = std::make_unique<TfrmAlgorithms>(nullptr, Dir.path());
    EXPECT_EQ(failing.Failures, 1);
    failing.Armed = false;
    window->show();
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    ASSERT_EQ(window->Editors().size(), 1);
    TfrmEditor *editor = window->ActiveEditor();
    EXPECT_EQ(editor->Caption(), "Algoritmus 1");
    const TKeyWords &words = window->Algorithm().KeyWords();
    EXPECT_EQ(words.skw(wkBegin), Utf8ToCp1250("začátek"));
    EXPECT_EQ(words.skw(wkEnd), "konec");
    EXPECT_EQ(words.skw(wkIf), Utf8ToCp1250("jestliže"));

    // An error of a check keeps its code and line, in the built-in texts.
    editor->SetLines(
        {QString::fromUtf8("začátek"), QString::fromUtf8("  jestliže x > 0 napiš(x);"), "konec"});
    window->UpdateActions();
    window->Action("actCompile")->trigger();
    QListWidget *errors = window->AlgorithmsRun()->Panels()->lboErrors;
    ASSERT_EQ(errors->count(), 1);
    EXPECT_EQ(errors->item(0)->text(),
              QString::fromUtf8("[Chyba 6] (řádek 2): Bylo očekáváno \"pak\" ale bylo nalezeno \"napiš\""));
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    editor->SetModified(false);
}

TEST_F(MainWindow, StatusBarFollowsTheActiveDocument) {
    Window->show(); // the editor reports caret moves as it updates its view
    ASSERT_EQ(Window->Editors().size(), 1);
    TfrmEditor *editor = Window->ActiveEditor();
    EXPECT_EQ(Window->StatusPanel(TfrmAlgorithms::spCaret)->text(), "1 : 1");
    EXPECT_EQ(Window->StatusPanel(TfrmAlgorithms::spModified)->text(), "");
    editor->SetCaret(2, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->StatusPanel(TfrmAlgorithms::spCaret)->text(), "2 : 4");
    editor->sedEditor->insert("x");
    EXPECT_EQ(Window->StatusPanel(TfrmAlgorithms::spModified)->text(), QString::fromUtf8("Změněno"));

    Prompts.Files.push_back({Dir.filePath("x.vlm")});
    Trigger(Window->Action("actSave"));
    EXPECT_EQ(Window->StatusPanel(TfrmAlgorithms::spModified)->text(), "");
    Window->UpdateActions();
    EXPECT_FALSE(Window->Action("actSave")->isEnabled());

    Trigger(Window->Action("actClose"));
    EXPECT_EQ(Window->StatusPanel(TfrmAlgorithms::spCaret)->text(), "");
    Window->UpdateActions();
    for (QAction *action :
         {Window->Action("actSave"), Window->Action("actSaveAs"), Window->Action("actClose"),
          Window->Action("actBreakPoint"), Window->Action("actCopy")})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    for (QAction *action : {Window->Action("actNew"), Window->Action("actOpen"), Window->Action("actExit"),
                            Window->Action("actViewOutput")})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(MainWindow, VocabularySwitchReachesHighlightersAndTranslateCaption) {
    New();
    Window->UpdateActions();
    EXPECT_TRUE(Window->Action("actModeKirda")->isChecked());
    EXPECT_TRUE(Window->ScreenRules().IsKeyWord(QString::fromUtf8("začátek")));

    Trigger(Window->Action("actModeCode"));
    EXPECT_FALSE(Window->Algorithm().KeyWords().PseudoMode);
    EXPECT_TRUE(Window->ScreenRules().IsKeyWord("begin"));
    EXPECT_TRUE(Window->PrintRules().IsKeyWord("begin"));
    EXPECT_FALSE(Window->ScreenRules().IsKeyWord(QString::fromUtf8("začátek")));
    EXPECT_EQ(Window->Action("actKirdaToCode")->text().remove(u'&'),
              QString::fromUtf8("Převést Kód na Češtinu"));
    Window->UpdateActions();
    EXPECT_TRUE(Window->Action("actModeCode")->isChecked());
    EXPECT_FALSE(Window->Action("actModeKirda")->isChecked());
}

TEST_F(MainWindow, ViewCommandsFollowTheirPanels) {
    Window->show();
    EXPECT_TRUE(Window->Action("actViewErrors")->isChecked());
    Trigger(Window->Action("actViewErrors"));
    EXPECT_FALSE(Window->findChild<QDockWidget *>("dcpErrors")->isVisible());
    Window->findChild<QDockWidget *>("dcpErrors")->show();
    EXPECT_TRUE(Window->Action("actViewErrors")->isChecked());
    Window->findChild<QDockWidget *>("dcpErrors")->close(); // the panel's own close button
    EXPECT_FALSE(Window->Action("actViewErrors")->isChecked());
}

} // namespace
