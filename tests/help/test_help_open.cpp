// Where help opens: the server's help page for a topic when a server is configured, else the
// offline page in the language of the interface; and that F1 in the main window, the print
// preview and the first-run dialog asks for each window's own topic. No browser is involved:
// the opened addresses are caught.
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include "../workbench/workbench_fixture.h"
#include "frm_Algorithms.h"
#include "frm_FirstRun.h"
#include "frm_PrintPreview.h"
#include "help_pages.h"
#include "prompter_double.h"
#include "unt_Help.h"

namespace {

// Registers itself as the handler of http, https and file addresses, so every address
// QDesktopServices opens is recorded in Opened instead of reaching a browser. The destructor
// removes the handlers, so a catcher must live for the whole test.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    TUrlCatcher() {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~TUrlCatcher() override {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // The addresses in the order they were opened; the tests compare them by index.
    QList<QUrl> Opened;
public slots:
    // It is named as a string in setUrlHandler, so it must stay a slot with this signature.
    void Open(const QUrl &url) { Opened << url; }
};

// With a trailing slash, the form that HelpFolder returns.
QString HelpFolderOfSources() {
    return HelpPages::HelpRoot() + '/';
}

// The page may name a section ("main-window.html#panels").
QUrl Offline(const QString &language, const QString &page) {
    // The fragment is cut off before the path is resolved and then set on its own. For example,
    // "main-window.html#panels" gives the file .../<language>/main-window.html with the fragment
    // panels.
    QUrl url = QUrl::fromLocalFile(
        QDir(HelpPages::HelpRoot()).absoluteFilePath(language + '/' + page.section('#', 0, 0)));
    if (page.contains('#'))
        url.setFragment(page.section('#', 1));
    return url;
}

TEST(HelpAddress, ServerPageForEveryTopic) {
    QStringList topics = AllHelpTopics();
    // An empty topic stands for the contents.
    topics << QString();
    // A root with or without a trailing slash gives the same address, and an empty topic gives
    // help.php without a query.
    for (const QString &root :
         {QStringLiteral("http://127.0.0.1:8765/velmora"), QStringLiteral("http://127.0.0.1:8765/velmora/")})
        for (const QString &topic : topics) {
            const QUrl url = HelpAddress(topic, QStringLiteral("en"), root, HelpFolderOfSources());
            const QString expected = topic.isEmpty()
                                         ? QStringLiteral("http://127.0.0.1:8765/velmora/help.php")
                                         : "http://127.0.0.1:8765/velmora/help.php?topic=" + topic;
            EXPECT_EQ(url.toString(), expected) << root.toStdString() << " " << topic.toStdString();
        }
    // A root without a scheme is taken as http, and an empty help folder does not matter when a
    // server is given.
    EXPECT_EQ(HelpAddress("3-7", "cs", "127.0.0.1:9", QString()).toString(),
              "http://127.0.0.1:9/help.php?topic=3-7");
}

TEST(HelpAddress, ErrorTopicsLeadToTheirExplanation) {
    // Error topics resolve to the anchor eN of the errors page; offline that anchor is the
    // fragment, while on the server the topic itself is passed.
    EXPECT_EQ(HelpPageOfTopic(ErrorHelpTopic(12)), "errors.html#e12");
    QUrl expected = Offline("cs", "errors.html");
    expected.setFragment("e0");
    EXPECT_EQ(HelpAddress(ErrorHelpTopic(0), "cs", QString(), HelpFolderOfSources()), expected);
    EXPECT_EQ(HelpAddress(ErrorHelpTopic(12), "en", "http://127.0.0.1:9/", QString()).toString(),
              "http://127.0.0.1:9/help.php?topic=error-12");
    // An error topic without a number, with letters, with three digits or with a trailing dash
    // falls back to the contents.
    for (const char *unknown : {"error-", "error-x", "error-123", "error-3-"})
        EXPECT_EQ(HelpPageOfTopic(unknown), "index.html") << unknown;
}

TEST(HelpAddress, OfflinePageInTheLanguageOfTheLocale) {
    // Here en, en_GB and EN-us give English while eng, de and an empty locale give Czech, so case
    // is ignored and en must stand alone before any separator.
    const std::pair<const char *, const char *> locales[] = {{"cs", "cs"},    {"en", "en"}, {"en_GB", "en"},
                                                             {"EN-us", "en"}, {"de", "cs"}, {"", "cs"},
                                                             {"eng", "cs"}};
    for (const auto &[locale, language] : locales)
        for (const QString &topic : AllHelpTopics()) {
            const QUrl url = HelpAddress(topic, locale, QString(), HelpFolderOfSources());
            EXPECT_EQ(url, Offline(language, HelpPageOfTopic(topic))) << locale << " " << topic.toStdString();
        }
    // No topic, or one the help does not know: the contents.
    for (const char *topic : {"", "9-9"})
        EXPECT_EQ(HelpAddress(topic, "en", QString(), HelpFolderOfSources()), Offline("en", "index.html"));
    // No help installed: nothing to open.
    EXPECT_TRUE(HelpAddress("3-7", "en", QString(), QString()).isEmpty());
    // An existing folder with no pages in it counts as no help installed.
    QTemporaryDir empty;
    EXPECT_TRUE(HelpAddress("3-7", "en", QString(), empty.path() + '/').isEmpty());
}

// A help folder beside the program, bin/help, wins over the installed share/velmora/help one level
// up; with neither, the folder is empty.
TEST(HelpAddress, FolderBesideTheProgramOrInstalled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("bin");
    QDir().mkpath(program);
    EXPECT_TRUE(HelpFolder(program).isEmpty());
    QDir().mkpath(dir.filePath("share/velmora/help"));
    EXPECT_EQ(HelpFolder(program), QDir::cleanPath(dir.filePath("share/velmora/help")) + '/');
    QDir().mkpath(dir.filePath("bin/help"));
    EXPECT_EQ(HelpFolder(program), dir.filePath("bin/help") + '/');
}

class OpenHelpFromWindows : public ::testing::Test {
protected:
    // Every test starts from the help of the sources and no locale of its own.
    void SetUp() override {
        SetHelpFolder(HelpFolderOfSources());
        SetHelpLocale(QString());
    }
    // The server address and the locale are reset so they do not carry over into later tests.
    void TearDown() override {
        qputenv("VELMORA_SERVER", "");
        SetHelpLocale(QString());
    }
    TUrlCatcher Urls;
};

// Topic 3-7 is the print preview's page and 3-3 the first-run page. With no locale the help is
// Czech, and an explicit locale wins over the one set. Once a server is configured, the server
// page is opened instead.
TEST_F(OpenHelpFromWindows, OpenHelpFollowsTheServerAndTheLocale) {
    OpenHelp("3-7");
    SetHelpLocale("en");
    OpenHelp("3-7");
    OpenHelpInLocale("3-3", "cs");
    qputenv("VELMORA_SERVER", "http://127.0.0.1:8765/");
    OpenHelp("3-7");
    OpenHelp(QString());
    ASSERT_EQ(Urls.Opened.size(), 5);
    EXPECT_EQ(Urls.Opened[0], Offline("cs", "print-preview.html"));
    EXPECT_EQ(Urls.Opened[1], Offline("en", "print-preview.html"));
    EXPECT_EQ(Urls.Opened[2], Offline("cs", "first-run.html"));
    EXPECT_EQ(Urls.Opened[3], QUrl("http://127.0.0.1:8765/help.php?topic=3-7"));
    EXPECT_EQ(Urls.Opened[4], QUrl("http://127.0.0.1:8765/help.php"));
}

// The window's language decides the help's language; the block scope destroys the window before
// the addresses are checked.
TEST_F(OpenHelpFromWindows, MainWindowF1InItsLanguage) {
    {
        TfrmAlgorithms window(nullptr, QStringLiteral(VELMORA_SOURCE_DIR));
        window.SetLanguage(QStringLiteral("English"));
        window.ApplyLanguage();
        window.show();
        ASSERT_TRUE(window.Action("actHelp")->shortcut() == QKeySequence(Qt::Key_F1));
        window.UpdateActions();
        EXPECT_TRUE(window.Action("actHelp")->isEnabled());
        window.Action("actHelp")->trigger();
        // The Czech language file names the Czech locale.
        window.SetLanguage(QString::fromUtf8("Čeština"));
        window.ApplyLanguage();
        window.Action("actHelp")->trigger();
    }
    ASSERT_EQ(Urls.Opened.size(), 2);
    EXPECT_EQ(Urls.Opened[0], Offline("en", "main-window.html"));
    EXPECT_EQ(Urls.Opened[1], Offline("cs", "main-window.html"));
}

TEST_F(OpenHelpFromWindows, HelpMenuOpensTheContentsAndTheLanguagePages) {
    {
        TfrmAlgorithms window(nullptr, QStringLiteral(VELMORA_SOURCE_DIR));
        window.SetLanguage(QStringLiteral("English"));
        window.ApplyLanguage();
        const QList<QAction *> items = window.findChild<QMenu *>("mnuHelp")->actions();
        // The menu holds the four help pages, a separator and About, in this order.
        ASSERT_GE(items.size(), 6);
        EXPECT_EQ(items.mid(0, 4),
                  (QList<QAction *>{window.Action("actHelpContents"), window.Action("actHelpLanguage"),
                                    window.Action("actHelpErrors"), window.Action("actHelpSurprises")}));
        EXPECT_TRUE(items[4]->isSeparator());
        EXPECT_EQ(items[5], window.Action("actAbout"));
        EXPECT_EQ(window.Action("actHelpErrors")->text(), "&Error messages");
        for (QAction *item : items.mid(0, 4))
            item->trigger();
    }
    ASSERT_EQ(Urls.Opened.size(), 4);
    EXPECT_EQ(Urls.Opened[0], Offline("en", "index.html"));
    EXPECT_EQ(Urls.Opened[1], Offline("en", "language.html"));
    EXPECT_EQ(Urls.Opened[2], Offline("en", "errors.html"));
    EXPECT_EQ(Urls.Opened[3], Offline("en", "surprises.html"));
}

// The first-run dialog's help speaks the language being chosen in it.
int ChooseEnglishAndAskForHelp(QDialog *dialog) {
    auto *firstRun = static_cast<TfrmFirstRun *>(dialog);
    EXPECT_EQ(firstRun->actHelp->shortcut(), QKeySequence(Qt::Key_F1));
    firstRun->cbxLanguage->setCurrentText(QStringLiteral("English"));
    firstRun->actHelp->trigger();
    firstRun->cbxLanguage->setCurrentText(QString::fromUtf8("Čeština"));
    firstRun->actHelp->trigger();
    return QDialog::Accepted;
}

TEST_F(OpenHelpFromWindows, FirstRunDialogAndPrintPreviewOpenTheirTopics) {
    TPrompterDouble prompter;
    prompter.OnFirstRun = ChooseEnglishAndAskForHelp;
    SetPrompter(&prompter);
    TfrmAlgorithms window(nullptr, QStringLiteral(VELMORA_SOURCE_DIR));
    window.show();
    // By the time the window is shown the first-run hook has run, asking for help twice.
    ASSERT_EQ(Urls.Opened.size(), 2);
    EXPECT_EQ(Urls.Opened[0], Offline("en", "first-run.html"));
    EXPECT_EQ(Urls.Opened[1], Offline("cs", "first-run.html"));

    // F1 in the preview, which the main window shows modally for the active document.
    ASSERT_NE(window.ActiveEditor(), nullptr);
    bool seen = false;
    // A zero timer fires inside the preview's modal loop started by the trigger below; if no modal
    // preview is found, seen stays false and the check after the trigger fails.
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<TfrmPrintPreview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        seen = true;
        EXPECT_EQ(preview->actHelp->shortcut(), QKeySequence(Qt::Key_F1));
        preview->actHelp->trigger();
        preview->reject();
    });
    window.UpdateActions();
    ASSERT_TRUE(window.Action("actPreview")->isEnabled());
    window.Action("actPreview")->trigger();
    EXPECT_TRUE(seen);
    ASSERT_EQ(Urls.Opened.size(), 3);
    // The window speaks the Czech chosen last, and so does the preview's help.
    EXPECT_EQ(Urls.Opened[2], Offline("cs", "print-preview.html"));
    // The prompter is a local, so it is unhooked before the test ends.
    SetPrompter(nullptr);
}

// F1 on a message of the errors panel opens the explanation of that error; elsewhere in the
// window it is still the main window's help.
class ErrorHelp : public WorkbenchTest {
protected:
    // Catches the addresses for the tests built on the workbench fixture.
    TUrlCatcher Urls;
};

TEST_F(ErrorHelp, F1OnAnErrorMessageExplainsThatError) {
    SetHelpFolder(HelpFolderOfSources());
    SetHelpLocale(QString());
    // x is never assigned, so the run reports one error, whose help anchor is e3.
    Doc->SetLines(
        {QString::fromUtf8("začátek"), QString::fromUtf8("  napiš(x)"), QString::fromUtf8("konec")});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    ASSERT_EQ(Errors().size(), 1);
    QListWidget *errors = Panels().lboErrors;
    // Focus only moves among widgets of the active window, so the window is made active first.
    QApplication::setActiveWindow(W.get());
    errors->setFocus();
    errors->setCurrentRow(0);
    ASSERT_TRUE(errors->hasFocus());
    W->Action("actHelp")->trigger();
    Doc->sedEditor->setFocus();
    Doc->SetCaret(1, 1);
    W->Action("actHelp")->trigger();
    // A click on the message takes the caret to the error in the document: F1 still explains it.
    emit errors->itemClicked(errors->item(0));
    ASSERT_TRUE(Doc->sedEditor->hasFocus());
    ASSERT_EQ(Doc->CaretLine(), 2);
    W->Action("actHelp")->trigger();
    ASSERT_EQ(Urls.Opened.size(), 3);
    QUrl expected = Offline("cs", "errors.html");
    expected.setFragment("e3");
    EXPECT_EQ(Urls.Opened[0], expected);
    EXPECT_EQ(Urls.Opened[1], Offline("cs", "main-window.html"));
    EXPECT_EQ(Urls.Opened[2], expected);
}

// F1 in a panel opens that panel's page.
TEST_F(ErrorHelp, F1InAPanelOpensItsPage) {
    SetHelpFolder(HelpFolderOfSources());
    SetHelpLocale(QString());
    QApplication::setActiveWindow(W.get());
    // Each dock's object name with the page its F1 should open; a page may name a section.
    const struct {
        const char *Dock;
        const char *Page;
    } cases[] = {
        {"dcpOutput", "main-window.html#panels"},
        {"dcpVariables", "main-window.html#panels"},
        {"dcpArrays", "arrays.html"},
        {"dcpWatches", "debugger.html#watches"},
        {"dcpTests", "test-cases.html"},
        {"dcpTrace", "trace-table.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dock);
        auto *dock = W->findChild<QDockWidget *>(QString::fromLatin1(c.Dock));
        ASSERT_NE(dock, nullptr);
        dock->show();
        dock->raise();
        QCoreApplication::processEvents();
        // The panel's first element that takes the focus, as a click would give it.
        QWidget *inner = nullptr;
        // findChildren searches recursively, so the chosen widget may lie deep inside the dock.
        for (QWidget *child : dock->findChildren<QWidget *>())
            if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(dock)) {
                inner = child;
                break;
            }
        ASSERT_NE(inner, nullptr);
        inner->setFocus();
        // When the platform keeps the focus outside the dock, the rest of the test is skipped
        // rather than failed.
        if (!dock->isAncestorOf(QApplication::focusWidget()))
            GTEST_SKIP() << "this platform gives no keyboard focus";
        // Cleared for each dock, so each case checks just its own single address.
        Urls.Opened.clear();
        W->Action("actHelp")->trigger();
        ASSERT_EQ(Urls.Opened.size(), 1);
        EXPECT_EQ(Urls.Opened[0], Offline("cs", QString::fromLatin1(c.Page)));
    }
}

} // namespace

#include "test_help_open.moc"
