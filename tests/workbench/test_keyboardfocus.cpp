// Where the keyboard goes after a document was opened: through the real open dialog driven
// with keys as a user drives it (a file name typed while its completion list shows, then
// Enter), from the reopen list, the examples and a drop. Keys enter through the window
// system, so they reach whatever widget the application routes them to.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <memory>

#include <Qsci/qsciscintilla.h>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsEdit.h"
#include "unt_Prompts.h"

// QtGui's entries for keys as the platform delivers them (QTest's key clicks use them): a key
// goes to the window's focus widget, or to the application's open popup, and shortcuts are
// looked up for the focused window first.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString &text = QString(), bool autorep = false, ushort count = 1);
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text = QString(), bool autorep = false,
                                               ushort count = 1);

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

bool WaitFor(const std::function<bool()> &condition, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void PressKey(QWindow *window, int key, const QString &text = QString()) {
    qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
}

void Type(QWindow *window, const QString &text) {
    for (QChar c : text)
        PressKey(window, c.toUpper().unicode(), QString(c));
}

QAbstractItemView *CompletionList(QWidget *dialog) {
    for (QCompleter *completer : dialog->findChildren<QCompleter *>())
        if (completer->popup() && completer->popup()->isVisible())
            return completer->popup();
    return nullptr;
}

class KeyboardFocus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        QFile file(Dir.filePath("self.vlm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("začátek\r\nkonec\r\n");
        file.close();
        SetPrompter(nullptr); // the real dialogs
        Window = std::make_unique<TfrmAlgorithms>();
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Window.get(); }));
        ASSERT_EQ(Window->Editors().size(), 1); // the first show's new document
    }
    void TearDown() override {
        for (TfrmEditor *editor : Window->Editors())
            editor->SetModified(false);
        Window.reset();
    }

    // The main window gets the activation the window manager gives it after a dialog or
    // a drop; the keyboard is then where the application put it.
    void ActivateMainWindow() {
        Window->activateWindow();
        WaitFor([&] { return QApplication::activeWindow() == Window.get(); }, 1000);
    }

    // The newest document holds the keyboard: it has the focus, a typed key lands in it and
    // Ctrl+Space is its shortcut.
    void ExpectKeyboardInNewestDocument() {
        ASSERT_GE(Window->Editors().size(), 2);
        TfrmEditor *editor = Window->Editors().last();
        EXPECT_EQ(Window->ActiveEditor(), editor);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::activeWindow(), Window.get());
        EXPECT_EQ(QApplication::focusWidget(), editor->sedEditor);
        const QString before = editor->sedEditor->text();
        Type(Window->windowHandle(), "q");
        EXPECT_EQ(editor->sedEditor->text(), "q" + before);
        EXPECT_TRUE(qt_sendShortcutOverrideEvent(editor->sedEditor, 0, Qt::Key_Space, Qt::ControlModifier,
                                                 QStringLiteral(" ")))
            << "Ctrl+Space is no shortcut of the focused editor";
    }

    QTemporaryDir Dir;
    std::unique_ptr<TfrmAlgorithms> Window;
};

TEST_F(KeyboardFocus, OpenDialogAcceptedWithItsCompletionListShowing) {
    QFileDialog *dialog = Window->findChild<QFileDialog *>("opdFile");
    dialog->setDirectory(Dir.path());
    QLineEdit *fileName = nullptr;
    bool listShown = false;
    QTimer::singleShot(0, Window.get(), [&] {
        if (!WaitFor([&] { return QApplication::activeWindow() == dialog; }))
            return dialog->reject();
        fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // The list comes once the folder is read, which happens on a thread of its own.
        Type(dialog->windowHandle(), "se");
        listShown = WaitFor([&] { return CompletionList(dialog) != nullptr; });
        Type(dialog->windowHandle(), "lf.vlm");
        PressKey(dialog->windowHandle(), Qt::Key_Return, "\r");
        if (dialog->isVisible())
            dialog->reject();
    });
    Window->UpdateActions();
    Window->Action("actOpen")->trigger();

    ASSERT_TRUE(listShown) << "the file-name box showed no completion list";
    ASSERT_EQ(Window->Editors().size(), 2);
    EXPECT_EQ(QFileInfo(Window->Editors().last()->FileName).fileName(), "self.vlm");
    // Nothing of the dialog stays open to take the keys.
    EXPECT_EQ(CompletionList(dialog), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    ActivateMainWindow();
    ExpectKeyboardInNewestDocument();
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), "self.vlm");
}

TEST_F(KeyboardFocus, OtherWaysOfOpeningGiveTheNewDocumentTheKeyboard) {
    const QString path = Dir.filePath("self.vlm");
    Window->AddToReopenList(path);
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"reopen list", [&] { Window->findChild<QMenu *>("mnuReopen")->actions().first()->trigger(); }},
        // What an item of the examples menu does (the menu lists the program's own folder).
        {"examples", [&] { Window->AlgorithmsEdit()->OpenExample(path); }},
        // Dropped from another program's window, which is the active one meanwhile.
        {"drop",
         [&] {
             QWidget other;
             other.show();
             other.activateWindow();
             ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &other; }));
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Window.get(), &enter);
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Window.get(), &drop);
         }},
    };
    for (const auto &[name, open] : ways) {
        SCOPED_TRACE(name);
        Window->UpdateActions();
        open();
        ActivateMainWindow();
        ExpectKeyboardInNewestDocument();
        // The next way opens the file anew.
        Window->Editors().last()->SetModified(false);
        Window->Action("actClose")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Window->Editors().size(), 1);
    }
}

} // namespace
