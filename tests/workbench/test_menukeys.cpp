// The Alt keys of the menus, in the built-in Czech texts and in both shipped languages: every
// menu of the menu bar has a key a student can type on a US keyboard, every command and
// submenu of the design has one too, and no two items of one menu share a key. Names of
// files, windows and toolbars in the lists mark no key.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

#include <Qsci/qsciscintilla.h>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsEdit.h"
#include "unt_Localization.h"

// QtGui's entry for keys as the platform delivers them: shortcuts (the menu bar's Alt keys
// among them) are looked up before the key goes to a widget.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString &text = QString(), bool autorep = false, ushort count = 1);

namespace {

// The characters a caption marks with a single "&" ("&&" shows an "&").
QString MarkedKeys(const QString &caption) {
    QString keys;
    for (qsizetype i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                keys += caption[i + 1];
            ++i;
        }
    return keys;
}

bool Typeable(QChar key) {
    return key.unicode() < 128 && key.isLetterOrNumber();
}

QString Shown(QString caption) {
    return caption.replace("&&", "\x01").remove(u'&').replace(u'\x01', u'&');
}

class MenuKeys : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        const QString language = QString::fromUtf8(GetParam());
        // Without a language file the window keeps its built-in texts.
        Window = std::make_unique<TfrmAlgorithms>(
            nullptr, language == "built-in" ? Dir.path() : QStringLiteral(VELMORA_SOURCE_DIR));
        if (language != "built-in") {
            ASSERT_TRUE(QFile::exists(LanguageFileName(language, QStringLiteral(VELMORA_SOURCE_DIR))));
            Window->SetLanguage(language);
            Window->ApplyLanguage();
        }
        // The lists filled: windows, and files whose names hold an "&" (the shipped examples
        // with the languages, one of the test's own with the built-in texts).
        ASSERT_TRUE(QDir(Dir.path()).mkdir("examples"));
        QFile example(Dir.filePath("examples/R&D.vlm"));
        ASSERT_TRUE(example.open(QIODevice::WriteOnly));
        example.close();
        Window->NewEditor();
        Window->NewEditor();
        Window->AddToReopenList(Dir.filePath("R&D.vlm"));
        Window->AddToReopenList(Dir.filePath("a.vlm"));
        emit Window->AlgorithmsEdit()->mnuExamples->aboutToShow();
    }
    void TearDown() override { Window.reset(); }

    // The lists whose items are names of files, windows and toolbars: a name's "&" shows as
    // itself, so they mark no key.
    bool IsList(const QMenu *menu) const {
        return menu == Window->findChild<QMenu *>("mnuReopen") ||
               menu == Window->findChild<QMenu *>("mnuWindowList") ||
               menu == Window->AlgorithmsEdit()->mnuExamples ||
               menu == Window->findChild<QMenu *>("mnuToolbars");
    }

    // Keys within one menu (or the menu bar), then each submenu's own.
    void CheckItems(const QString &path, const QList<QAction *> &items, bool list) {
        QMap<QChar, QString> taken;
        for (QAction *item : items) {
            if (item->isSeparator())
                continue;
            const QString caption = item->menu() ? item->menu()->title() : item->text();
            const std::string where = (path + " > " + Shown(caption)).toStdString();
            const QString keys = MarkedKeys(caption);
            if (list) {
                EXPECT_TRUE(keys.isEmpty()) << where << ": a name marks a key";
            } else if (keys.size() != 1) {
                ADD_FAILURE() << where << ": " << keys.size() << " keys instead of one";
            } else {
                const QChar key = keys[0].toUpper();
                EXPECT_TRUE(Typeable(key)) << where << ": the key is not on a US keyboard";
                EXPECT_FALSE(taken.contains(key)) << where << ": Alt+" << QString(key).toStdString()
                                                  << " is also " << taken.value(key).toStdString();
                taken.insert(key, Shown(caption));
            }
            if (QMenu *submenu = item->menu())
                CheckItems(path + " > " + Shown(caption), submenu->actions(), IsList(submenu));
        }
    }

    QTemporaryDir Dir;
    std::unique_ptr<TfrmAlgorithms> Window;
};

TEST_P(MenuKeys, EveryMenuHasTypeableKeysWithoutClashes) {
    const QList<QAction *> menus = Window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 7);
    // Both captions of the translate command, which follow the vocabulary.
    for (QAction *mode : {Window->Action("actModeCode"), Window->Action("actModeKirda")}) {
        SCOPED_TRACE(mode->objectName().toStdString());
        Window->UpdateActions();
        mode->trigger();
        CheckItems(GetParam(), menus, false);
    }
    EXPECT_TRUE(Window->findChild<QMenu *>("mnuReopen")->actions().last()->text().endsWith("R&&D.vlm"));
    if (QString(GetParam()) == "built-in")
        EXPECT_EQ(Window->AlgorithmsEdit()->mnuExamples->actions().first()->text(), "R&&D");
    else
        EXPECT_GT(Window->AlgorithmsEdit()->mnuExamples->actions().size(), 5);
}

std::string LanguageCaseName(const ::testing::TestParamInfo<const char *> &info) {
    static const char *const names[] = {"BuiltIn", "English", "Czech"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuKeys, ::testing::Values("built-in", "English", "Čeština"),
                         LanguageCaseName);

// The key opens its menu, as the user presses it in a document.
TEST(MenuKeysPressed, AltLetterOpensItsMenu) {
    struct TCase {
        const char *Language;
        Qt::Key Key;
        const char *Menu; // its element name
    };
    const TCase cases[] = {
        {"English", Qt::Key_F, "mnuFile"},  {"English", Qt::Key_E, "mnuEdit"},
        {"English", Qt::Key_H, "mnuHelp"},  {"Čeština", Qt::Key_S, "mnuFile"},
        {"Čeština", Qt::Key_P, "mnuEdit"},  {"Čeština", Qt::Key_U, "mnuRun"},
        {"Čeština", Qt::Key_T, "mnuTools"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Language) + " " + QKeySequence(c.Key).toString().toStdString());
        TfrmAlgorithms window(nullptr, QStringLiteral(VELMORA_SOURCE_DIR));
        window.SetLanguage(QString::fromUtf8(c.Language));
        window.ApplyLanguage();
        window.show();
        window.activateWindow();
        QElapsedTimer clock;
        clock.start();
        while (QApplication::activeWindow() != &window && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(QApplication::activeWindow(), &window);
        ASSERT_NE(window.ActiveEditor(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), window.ActiveEditor()->sedEditor);

        qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, c.Key, Qt::AltModifier);
        qt_handleKeyEvent(window.windowHandle(), QEvent::KeyRelease, c.Key, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), window.findChild<QMenu *>(c.Menu));
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        window.ActiveEditor()->SetModified(false);
    }
}

// Every shortcut of the main window (its commands and the shortcuts of its documents) is
// taken once: a key that two commands share would run only one of them, and which one is
// Qt's choice. Each new command's key is checked too.
TEST(MenuKeysShortcuts, NoTwoShortcutsOfTheMainWindowClash) {
    TfrmAlgorithms window;
    window.NewEditor();
    QMap<QString, QString> owners; // portable key text -> owner
    auto widgetOf = [](QObject *object) -> QWidget * {
        for (; object; object = object->parent())
            if (auto *widget = qobject_cast<QWidget *>(object))
                return widget;
        return nullptr;
    };
    auto take = [&](const QKeySequence &keys, const QString &owner) {
        if (keys.isEmpty())
            return;
        const QString text = keys.toString(QKeySequence::PortableText);
        EXPECT_FALSE(owners.contains(text)) << text.toStdString() << " is " << owner.toStdString() << " and "
                                            << owners.value(text).toStdString();
        owners.insert(text, owner);
    };
    for (QAction *action : window.findChildren<QAction *>()) {
        QWidget *widget = widgetOf(action);
        if (!widget || widget->window() != &window || action->objectName().isEmpty())
            continue;
        for (const QKeySequence &keys : action->shortcuts())
            take(keys, action->objectName());
    }
    for (QShortcut *shortcut : window.findChildren<QShortcut *>())
        if (QWidget *widget = widgetOf(shortcut); widget && widget->window() == &window)
            take(shortcut->key(), shortcut->objectName());
    // The debugger's own key is among them, where the user expects it.
    EXPECT_EQ(owners.value("F4"), "actRunToCursor");
    EXPECT_EQ(owners.value("F8"), "actStepOver");
    EXPECT_EQ(owners.value("Shift+F8"), "actStepBack");
    EXPECT_EQ(owners.value("Shift+F7"), "actStepForward");
    EXPECT_EQ(owners.value("Alt+F4"), "actExit");
}

} // namespace
