// Tests of TOutputView, the output panel: stored text, clearing and the byte limit, mouse and
// keyboard selection with copying, following the end while appending, scroll ranges that fit
// the text, painting of the selection, and the text that assistive technology reads.
#include "unt_OutputView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the panel shows in the selection tests: Czech letters, an empty line, a short line.
const QStringList SampleLines = {QStringLiteral("alpha beta"), QStringLiteral("žluťoučký kůň"), QString(),
                                 QStringLiteral("gamma")};

// Mouse events go to the viewport, where the panel takes them, with the global position mapped
// from the viewport point. The button that changed is always the left one, while buttons says
// which are still held, so a release passes Qt::NoButton and a move during a drag passes
// Qt::LeftButton.
void SendMouse(TOutputView &view, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *target = view.viewport();
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

// A press and a release at the same point with the same modifiers, so a Shift click extends a
// selection rather than starts one; the release holds no button.
void Click(TOutputView &view, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(view, QEvent::MouseButtonPress, pos, Qt::LeftButton, modifiers);
    SendMouse(view, QEvent::MouseButtonRelease, pos, Qt::NoButton, modifiers);
}

// The move to the midpoint comes before the move to the end, so the panel sees motion between
// press and release rather than one jump: from (10, 5) to (50, 25) it passes (30, 15).
void Drag(TOutputView &view, QPoint from, QPoint to) {
    SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(view, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The sequence Qt delivers for a real double click: a full click, then a double-click event in
// place of the second press, then its release.
void DoubleClick(TOutputView &view, QPoint pos) {
    Click(view, pos);
    SendMouse(view, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

// Only a key press is sent, to the panel itself rather than its viewport; no release follows.
void Key(TOutputView &view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&view, &event);
}

// The viewport point at the gap before a column.
QPoint At(const TOutputView &view, int line, int column) {
    // CursorRect is in viewport coordinates, the same ones SendMouse expects, and its centre lies
    // on the gap, so a click there puts the cursor before that column.
    return view.CursorRect({line, column}).center();
}

QStringList Numbered(int count, const QString &prefix = QStringLiteral("line ")) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

// Each test gets a shown panel of fixed size with a monospaced font, so column positions and page
// sizes stay the same between runs.
class OutputViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The style hint lets font matching fall back to another fixed-pitch face when the named
        // family is not installed.
        QFont mono(QStringLiteral("DejaVu Sans Mono"), 10);
        mono.setStyleHint(QFont::Monospace);
        View.setFont(mono);
        View.resize(320, 200);
        View.show();
        // Processing events lets the show and resize take effect before a test measures cursor
        // rectangles or scroll ranges.
        QApplication::processEvents();
    }

    QScrollBar *Vertical() { return View.verticalScrollBar(); }
    // True when the start of the last line lies wholly between the top and the bottom of the
    // viewport, both measured in viewport coordinates.
    bool LastLineInView() {
        const QRect last = View.CursorRect({View.LineCount() - 1, 0});
        return last.top() >= 0 && last.bottom() <= View.viewport()->height();
    }

    TOutputView View;
};

// ---------------------------------------------------------------------------------------
// Stored text

TEST(OutputView, AppendsKeepEveryLineAsWritten) {
    // Each case lists batches of appends and the lines the panel must then hold.
    struct TCase {
        const char *Name;
        QList<QStringList> Batches; // a batch of one goes through AppendLine
        QStringList Expected;
        bool AsPlainTextEdit = true; // QPlainTextEdit gives the same text
    };
    // One code point outside the BMP, held in the QString as two UTF-16 units between "a" and "b".
    const QString surrogatePair = QStringLiteral("a😀b");
    const TCase cases[] = {
        {"plain lines", {{"a", "b", "c"}}, {"a", "b", "c"}},
        // QPlainTextEdit drops a leading empty line; the panel keeps what was written.
        {"empty lines are lines", {{"", "x", "", ""}}, {"", "x", "", ""}, false},
        {"one empty line", {{""}}, {""}},
        {"Czech text", {{"žluťoučký kůň", "úpěl ďábelské ódy"}}, {"žluťoučký kůň", "úpěl ďábelské ódy"}},
        {"characters outside the BMP", {{surrogatePair}}, {surrogatePair}},
        {"tabs stay", {{"a\tb"}}, {"a\tb"}},
        {"breaks inside a line split it", {{"a\nb", "c\r\nd", "e\rf"}}, {"a", "b", "c", "d", "e", "f"}},
        {"a trailing break leaves an empty line", {{"a\n"}}, {"a", ""}},
        {"single lines and batches mix", {{"1", "2"}, {"3"}, {}, {"4"}}, {"1", "2", "3", "4"}},
        {"a lone surrogate becomes the replacement character",
         {{QString(QChar(0xD800)) + "x"}},
         {QString(QChar(0xFFFD)) + "x"},
         false},
    };
    // A fresh panel and QPlainTextEdit for each case, fed the same lines, so no case sees
    // another's text.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOutputView view;
        QPlainTextEdit oracle;
        // An empty batch goes to AppendLines and must add nothing, as the "single lines and
        // batches mix" case checks.
        for (const QStringList &batch : c.Batches) {
            if (batch.size() == 1)
                view.AppendLine(batch.first());
            else
                view.AppendLines(batch);
            // The oracle takes each line by appendPlainText, which starts a new paragraph per
            // call.
            for (const QString &line : batch)
                oracle.appendPlainText(line);
        }
        // ASSERT stops the case before the loop reads lines the panel does not have.
        ASSERT_EQ(view.LineCount(), c.Expected.size());
        for (int i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(view.Line(i), c.Expected[i]) << "line " << i;
        // The whole text is the lines joined by single breaks with none after the last, so "",
        // "x", "", "" give "\nx\n\n".
        EXPECT_EQ(view.toPlainText(), c.Expected.join('\n'));
        if (c.AsPlainTextEdit) {
            EXPECT_EQ(view.toPlainText(), oracle.toPlainText());
        }
        // Indexes before the first line and past the last give an empty string.
        EXPECT_EQ(view.Line(-1), QString());
        EXPECT_EQ(view.Line(view.LineCount()), QString());
        EXPECT_TRUE(view.isReadOnly());
    }
}

TEST_F(OutputViewTest, ClearEmptiesTextSelectionAndScrolling) {
    // 3000 lines give a vertical range and a 500-character line a horizontal one, so Clear has
    // both scroll positions to reset.
    View.AppendLines(Numbered(3000));
    View.AppendLine(QString(500, 'x'));
    View.SetSelection({10, 2}, {20, 3});
    Vertical()->setValue(100);
    View.horizontalScrollBar()->setValue(50);
    // Connected only after the setup, so the count holds just what Clear emits: exactly one signal
    // for the dropped selection.
    int selectionChanged = 0;
    QObject::connect(&View, &TOutputView::selectionChanged, [&] { ++selectionChanged; });

    View.Clear();

    EXPECT_EQ(View.LineCount(), 0);
    EXPECT_EQ(View.toPlainText(), QString());
    EXPECT_EQ(View.Line(0), QString());
    EXPECT_FALSE(View.HasSelection());
    EXPECT_EQ(selectionChanged, 1);
    // With no lines left the vertical range is empty.
    EXPECT_EQ(Vertical()->maximum(), 0);
    EXPECT_EQ(View.horizontalScrollBar()->value(), 0);
    // It starts over following the end.
    View.AppendLines(Numbered(100));
    EXPECT_EQ(View.Line(0), QStringLiteral("line 0"));
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
}

TEST_F(OutputViewTest, ByteLimitEndsTheTextWithAMarkUntilCleared) {
    // 20 bytes: three lines of four bytes with their breaks leave just room for the mark.
    View.SetByteLimit(20);
    // Five lines, then one more after the limit was reached; nothing of "later" reaches the text.
    View.AppendLines({"abcd", "abcd", "abcd", "abcd", "abcd"});
    View.AppendLine(QStringLiteral("later"));
    EXPECT_TRUE(View.IsTruncated());
    EXPECT_EQ(View.toPlainText(), QStringLiteral("abcd\nabcd\nabcd\n…"));

    // Clear drops the mark and the truncated state, so the next line is stored again.
    View.Clear();
    EXPECT_FALSE(View.IsTruncated());
    View.AppendLine(QStringLiteral("again"));
    EXPECT_EQ(View.toPlainText(), QStringLiteral("again"));
}

// ---------------------------------------------------------------------------------------
// Selection and copying

TEST_F(OutputViewTest, MouseSelectsByCharacterAndCopies) {
    // Each case acts on SampleLines with the mouse and names the text the selection must then
    // hold.
    struct TCase {
        const char *Name;
        std::function<void(TOutputView &)> Act;
        QString Expected;
    };
    // Column 10 of "žluťoučký kůň" is the gap before "kůň", so dragging back from column 2 of
    // "gamma" takes "kůň", the empty line and "ga". The double click lands 2 pixels right of the
    // gap before column 3, inside "ť", and takes the whole word.
    const TCase cases[] = {
        {"drag within a line", [](TOutputView &v) { Drag(v, At(v, 0, 6), At(v, 0, 10)); }, "beta"},
        {"drag across lines", [](TOutputView &v) { Drag(v, At(v, 0, 6), At(v, 1, 4)); }, "beta\nžluť"},
        {"drag backwards over an empty line", [](TOutputView &v) { Drag(v, At(v, 3, 2), At(v, 1, 10)); },
         "kůň\n\nga"},
        {"drag below the last line reaches the end",
         [](TOutputView &v) { Drag(v, At(v, 3, 1), QPoint(5, v.viewport()->height() - 2)); }, "amma"},
        {"shift+click extends from the first click",
         [](TOutputView &v) {
             Click(v, At(v, 0, 0));
             Click(v, At(v, 1, 4), Qt::ShiftModifier);
         },
         "alpha beta\nžluť"},
        {"double click selects a word", [](TOutputView &v) { DoubleClick(v, At(v, 1, 3) + QPoint(2, 0)); },
         "žluťoučký"},
    };
    // Clear and a fresh append before each case remove the previous case's selection.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        View.Clear();
        View.AppendLines(SampleLines);
        c.Act(View);
        EXPECT_TRUE(View.HasSelection());
        EXPECT_EQ(View.SelectedText(), c.Expected);
        // The clipboard is emptied first so only this copy can make it match.
        QGuiApplication::clipboard()->clear();
        View.copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.Expected);
    }
}

TEST_F(OutputViewTest, DraggingBelowTheViewScrollsAndExtends) {
    View.AppendLines(Numbered(300));
    Vertical()->setValue(0);
    SendMouse(View, QEvent::MouseButtonPress, At(View, 0, 0), Qt::LeftButton);
    SendMouse(View, QEvent::MouseMove, QPoint(5, View.viewport()->height() + 30), Qt::LeftButton);
    // Only one move goes below the viewport; the loop then runs events, for up to 5 seconds, until
    // the view has scrolled at least 10 steps, so the scrolling has to come from events after that
    // move.
    QElapsedTimer waited;
    waited.start();
    while (Vertical()->value() < 10 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    SendMouse(View, QEvent::MouseButtonRelease, QPoint(5, View.viewport()->height() + 30), Qt::NoButton);
    EXPECT_GE(Vertical()->value(), 10);
    EXPECT_EQ(View.SelectionStart(), (TTextPos{0, 0}));
    EXPECT_GE(View.SelectionEnd().Line, Vertical()->value() + Vertical()->pageStep() - 1);
    // Released, it stays where it was.
    const int stopped = Vertical()->value();
    for (waited.restart(); waited.elapsed() < 150;)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Vertical()->value(), stopped);
}

// Each case clicks at a line and column, presses keys and names the selected text.
TEST_F(OutputViewTest, KeyboardExtendsFromTheClickedPoint) {
    struct TCase {
        const char *Name;
        int Line, Column; // where the click puts the cursor
        QList<std::pair<int, Qt::KeyboardModifiers>> Keys;
        QString Expected;
    };
    const auto shift = Qt::ShiftModifier;
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const TCase cases[] = {
        {"shift+end", 0, 6, {{Qt::Key_End, shift}}, "beta"},
        {"shift+down then shift+home", 0, 6, {{Qt::Key_Down, shift}, {Qt::Key_Home, shift}}, "beta\n"},
        {"shift+right over Czech letters", 1, 2, {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}}, "uť"},
        {"shift+left at a line start takes the break", 1, 0, {{Qt::Key_Left, shift}}, "\n"},
        {"shift+up keeps the column over a short line",
         3,
         3,
         {{Qt::Key_Up, shift}, {Qt::Key_Up, shift}},
         "ťoučký kůň\n\ngam"},
        {"ctrl+shift+end", 3, 2, {{Qt::Key_End, ctrlShift}}, "mma"},
        {"ctrl+shift+home", 0, 5, {{Qt::Key_Home, ctrlShift}}, "alpha"},
        {"ctrl+shift+right by words", 1, 0, {{Qt::Key_Right, ctrlShift}}, "žluťoučký "},
        {"ctrl+a selects everything", 2, 0, {{Qt::Key_A, Qt::ControlModifier}}, SampleLines.join('\n')},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        View.Clear();
        View.AppendLines(SampleLines);
        Click(View, At(View, c.Line, c.Column));
        // The click leaves no selection, so the keys extend from the clicked point alone.
        ASSERT_FALSE(View.HasSelection());
        for (const auto &[key, modifiers] : c.Keys)
            Key(View, key, modifiers);
        EXPECT_EQ(View.SelectedText(), c.Expected);
    }
    // The loop ends with the Ctrl+A case, so everything is still selected for Ctrl+C to copy.
    QGuiApplication::clipboard()->clear();
    Key(View, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SampleLines.join('\n'));
}

// Accepting a ShortcutOverride tells Qt to deliver the key to the widget as a key press instead of
// firing a matching shortcut. The panel must take Ctrl+C and Ctrl+A and let Ctrl+S and F5 go on to
// the window's shortcuts.
TEST_F(OutputViewTest, PanelKeepsCopyAndSelectAllKeysFromWindowShortcuts) {
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Taken;
    } cases[] = {
        {Qt::Key_C, Qt::ControlModifier, true},
        {Qt::Key_A, Qt::ControlModifier, true},
        {Qt::Key_S, Qt::ControlModifier, false},
        {Qt::Key_F5, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        QKeyEvent event(QEvent::ShortcutOverride, c.Key, c.Modifiers);
        event.ignore(); // as the shortcut map sends it
        QApplication::sendEvent(&View, &event);
        EXPECT_EQ(event.isAccepted(), c.Taken) << QKeySequence(c.Key | c.Modifiers).toString().toStdString();
    }
}

TEST_F(OutputViewTest, CopyWithoutSelectionLeavesClipboardAndMenuFollowsSelection) {
    View.AppendLines(SampleLines);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // With nothing selected, copy must leave the clipboard's text as it was.
    View.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    // The caller owns the menu CreateContextMenu returns, and the unique_ptr deletes it; its
    // entries are found by object name.
    std::unique_ptr<QMenu> menu(View.CreateContextMenu());
    auto *copyAction = menu->findChild<QAction *>(QStringLiteral("actOutputCopy"));
    auto *selectAllAction = menu->findChild<QAction *>(QStringLiteral("actOutputSelectAll"));
    ASSERT_TRUE(copyAction && selectAllAction);
    // Nothing is selected yet, so the copy entry starts disabled.
    EXPECT_FALSE(copyAction->isEnabled());
    selectAllAction->trigger();
    EXPECT_EQ(View.SelectedText(), SampleLines.join('\n'));

    // A new menu is built so the copy entry is read with the selection in place; reset deletes the
    // old menu together with its actions.
    menu.reset(View.CreateContextMenu());
    copyAction = menu->findChild<QAction *>(QStringLiteral("actOutputCopy"));
    EXPECT_TRUE(copyAction->isEnabled());
    copyAction->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SampleLines.join('\n'));

    // ClearSelection empties the selected text as well, not only HasSelection.
    View.ClearSelection();
    EXPECT_FALSE(View.HasSelection());
    EXPECT_EQ(View.SelectedText(), QString());
}

// ---------------------------------------------------------------------------------------
// Scrolling

TEST_F(OutputViewTest, AppendingFollowsTheEndOnlyWhenScrolledToIt) {
    // After appending to an empty panel the view sits at the end.
    View.AppendLines(Numbered(500));
    ASSERT_GT(Vertical()->maximum(), 0);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    EXPECT_TRUE(LastLineInView());

    Vertical()->setValue(100); // the reader scrolled up
    View.AppendLines(Numbered(500));
    View.AppendLine(QStringLiteral("one more"));
    // The value 100 holds through 501 more lines: the panel does not follow while the reader is
    // above the end.
    EXPECT_EQ(Vertical()->value(), 100);
    EXPECT_FALSE(LastLineInView());

    Key(View, Qt::Key_End, Qt::ControlModifier); // back at the end, it follows again
    View.AppendLines(Numbered(500));
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());

    // A long line brings the horizontal bar, which takes height: the end still stays in view.
    View.AppendLine(QString(400, 'w'));
    // Events are processed so the new horizontal bar is shown and the viewport has shrunk before
    // the checks.
    QApplication::processEvents();
    EXPECT_TRUE(View.horizontalScrollBar()->isVisible());
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    EXPECT_TRUE(LastLineInView());
}

// Each step starts where the previous one left the bar: Down from 0 gives 1, PageDown 1 + page, Up
// page, PageUp 0. The keys scroll without selecting anything.
TEST_F(OutputViewTest, NavigationKeysScroll) {
    View.AppendLines(Numbered(1000));
    // page and end are read once, from the full 1000 lines; nothing is appended afterwards.
    const int page = Vertical()->pageStep();
    const int end = Vertical()->maximum();
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Expected;
    } steps[] = {
        {Qt::Key_Home, Qt::ControlModifier, 0},       {Qt::Key_Down, Qt::NoModifier, 1},
        {Qt::Key_PageDown, Qt::NoModifier, 1 + page}, {Qt::Key_Up, Qt::NoModifier, page},
        {Qt::Key_PageUp, Qt::NoModifier, 0},          {Qt::Key_End, Qt::ControlModifier, end},
    };
    for (const auto &s : steps) {
        Key(View, s.Key, s.Modifiers);
        EXPECT_EQ(Vertical()->value(), s.Expected)
            << QKeySequence(s.Key | s.Modifiers).toString().toStdString();
    }
    EXPECT_FALSE(View.HasSelection());
}

// For each text, scrolling fully right must bring the gap after its last character into the
// viewport.
TEST_F(OutputViewTest, HorizontalRangeReachesTheEndOfTheWidestLine) {
    const struct {
        const char *Name;
        QString Text;
        bool Paint; // false: the range from appending alone must already suffice
    } cases[] = {
        {"Czech letters", QStringLiteral("žluťoučký kůň úpěl ďábelské ódy ").repeated(4), false},
        {"tabs", QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti\tj"), false},
        // Tamil vowel signs come from a fallback font, far wider than a column.
        {"glyphs of a wider fallback font", QStringLiteral("கௌ").repeated(30), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        View.Clear();
        View.AppendLine(QStringLiteral("short"));
        View.AppendLine(c.Text);
        // Painting the viewport once and then processing events lets the range take the drawn
        // glyph widths into account before the check.
        if (c.Paint) {
            View.viewport()->grab();
            QApplication::processEvents();
        }
        QScrollBar *horizontal = View.horizontalScrollBar();
        horizontal->setValue(horizontal->maximum());
        // The column is the text's length in UTF-16 units, the gap after its last character.
        const QRect end = View.CursorRect({1, int(c.Text.size())});
        EXPECT_GE(end.left(), 0);
        EXPECT_LT(end.right(), View.viewport()->width());
    }
}

// ---------------------------------------------------------------------------------------
// Painting

TEST_F(OutputViewTest, SelectionIsPaintedWithHighlightColours) {
    // Pure red highlight and pure blue selected text, so both can be counted by exact pixel value.
    QPalette palette = View.palette();
    palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    palette.setColor(QPalette::HighlightedText, QColor(0, 0, 255));
    View.setPalette(palette);
    View.AppendLines(SampleLines);
    // Line height from the distance between the tops of the first two lines; row n then spans n *
    // rowHeight up to (n + 1) * rowHeight.
    const int rowHeight = View.CursorRect({1, 0}).top() - View.CursorRect({0, 0}).top();
    // Each call grabs a new image of the viewport, so it sees the painting after the latest
    // change; RGB32 lets pixel values compare directly with qRgb.
    auto count = [&](QRgb colour, int row) {
        const QImage image = View.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int found = 0;
        for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixel(x, y) == colour;
        return found;
    };
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    // Nothing is selected yet, so the first row holds no red.
    EXPECT_EQ(count(red, 0), 0);

    // From column 6 of "alpha beta" to column 3 of "žluťoučký kůň": "beta" in row 0 and "žlu" in
    // row 1, while "gamma" in row 3 lies outside and must show neither colour.
    View.SetSelection({0, 6}, {1, 3});
    EXPECT_GT(count(red, 0), 0);
    EXPECT_GT(count(blue, 0), 0); // the selected letters
    EXPECT_GT(count(red, 1), 0);
    EXPECT_EQ(count(red, 3), 0);
    EXPECT_EQ(count(blue, 3), 0);
}

// ---------------------------------------------------------------------------------------
// Accessibility

TEST_F(OutputViewTest, AccessibleTextIsThePanelText) {
    QStringList lines = Numbered(2500, QStringLiteral("řádek "));
    lines[1500] = QStringLiteral("žluťoučký kůň 😀 úpěl");
    lines[1501] = QString();
    View.AppendLines(lines);
    const QString plain = View.toPlainText();

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&View);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().readOnly);
    QAccessibleTextInterface *text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // Offsets count UTF-16 units as QString does, so the emoji counts as two.
    ASSERT_EQ(text->characterCount(), plain.size());
    EXPECT_EQ(text->text(0, text->characterCount()), plain);

    // lines[1500] occurs once in the text, so indexOf finds its own start.
    const int lineStart = int(plain.indexOf(lines[1500]));
    for (const auto &[from, to] :
         {std::pair{0, 7}, {lineStart - 3, lineStart + 16}, {lineStart + 14, lineStart + 22}}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(text->text(from, to), plain.mid(from, to - from));
    }

    int start = 0, end = 0;
    // Lines on both sides of the offset index's block edges, and the last line.
    for (int line : {0, 1023, 1024, 2047, 2048, 2499}) {
        SCOPED_TRACE(line);
        const int first = int(QStringList(lines.mid(0, line)).join('\n').size()) + (line > 0 ? 1 : 0);
        // Every line but the last is returned with its break.
        const QString expected = line < 2499 ? lines[line] + '\n' : lines[line];
        EXPECT_EQ(text->textAtOffset(first + 1, QAccessible::LineBoundary, &start, &end), expected);
        EXPECT_EQ(start, first);
        EXPECT_EQ(end, first + expected.size());
    }
    EXPECT_EQ(text->textAtOffset(lineStart + 3, QAccessible::LineBoundary, &start, &end), lines[1500] + '\n');
    EXPECT_EQ(start, lineStart);
    EXPECT_EQ(text->textAtOffset(lineStart + 3, QAccessible::WordBoundary, &start, &end), "žluťoučký");
    EXPECT_EQ(text->textAfterOffset(lineStart + 3, QAccessible::LineBoundary, &start, &end), "\n");
    EXPECT_EQ(text->textBeforeOffset(lineStart + 3, QAccessible::LineBoundary, &start, &end),
              lines[1499] + '\n');

    // Selection both ways between the widget and the interface.
    View.SetSelection({1500, 4}, {1502, 3});
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(plain.mid(start, end - start), View.SelectedText());
    // The cursor stands at the selection's end.
    EXPECT_EQ(text->cursorPosition(), end);
    text->setSelection(0, 10, lineStart + 2);
    EXPECT_EQ(View.SelectedText(), plain.mid(10, lineStart + 2 - 10));
}

} // namespace
