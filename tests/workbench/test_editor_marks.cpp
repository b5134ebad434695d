// The run marks of the editor window: stop marks that move with inserted and deleted lines,
// the glyph and line colours of each combination of current line, command line and stop
// mark (read back as markers and as pixels of the painted view), and the picture lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>
#include <set>

#include <Qsci/qsciscintilla.h>

#include "dtm_Images.h"
#include "frm_Editor.h"
#include "unt_Contrast.h"
#include "unt_GutterGlyphs.h"

namespace {

// Sends only a key press, no release, straight to the Scintilla widget. sendEvent delivers it
// synchronously, so the edit has already happened when this returns. `text` is the character the
// press types; it is empty for keys such as Backspace.
void Key(TfrmEditor &editor, int key, const QString &text = QString(),
         Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(editor.sedEditor, &press);
}

// The lines whose marker set holds `marker`, 1-based.
QStringList LinesWithMarker(TfrmEditor &editor, int marker) {
    QStringList lines;
    for (int line = editor.sedEditor->markerFindNext(0, 1u << marker); line >= 0;
         line = editor.sedEditor->markerFindNext(line + 1, 1u << marker))
        lines << QString::number(line + 1);
    return lines;
}

// Sorts by numeric value, because a plain string sort would put "10" before "2". StopMarks lists
// marks in the order they were set, so it must be sorted before it can be compared with a case's
// line-ordered list.
QStringList Sorted(QStringList list) {
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return list;
}

// `name` becomes the suffix of the generated test name through the lambda at the end of the
// instantiation, so it must be a valid identifier and unique among the cases.
struct MoveCase {
    const char *name;
    std::function<void(TfrmEditor &)> edit;
    QStringList marks; // after the edit; the marks start on lines 3 and 5 of "r1".."r8"
};

class StopMarkMoves : public ::testing::TestWithParam<MoveCase> {};

// The marks are set on 3 before 5 and checked twice: as the editor's list and as painted markers.
// No command lines are set here, so every stop mark is drawn with the ggInvalidStop marker.
// Reading that marker shows where the view puts the marks.
TEST_P(StopMarkMoves, MarksStayWithTheirText) {
    TfrmEditor editor;
    editor.SetLines({"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"});
    editor.ToggleStopMark(3);
    editor.ToggleStopMark(5);
    GetParam().edit(editor);
    EXPECT_EQ(Sorted(editor.StopMarks()), GetParam().marks);
    // The markers are redrawn from the list: no stale or merged marker survives the edit.
    EXPECT_EQ(LinesWithMarker(editor, ggInvalidStop), GetParam().marks);
}

// SetCaret takes a 1-based line and column. On the two-character lines "r1".."r8", column 1 is the
// line start and column 3 is the line end. The Return press carries "\r" as its typed text.
void Enter(TfrmEditor &e, int line, int column) {
    e.SetCaret(line, column);
    Key(e, Qt::Key_Return, QStringLiteral("\r"));
}

// setSelection is 0-based. Selecting from column 0 of fromLine-1 to column 0 of toLine-1 takes the
// line ends with it, so Remove(e, 2, 3) deletes "r2" alone.
void Remove(TfrmEditor &e, int fromLine, int toLine) { // whole lines fromLine .. toLine-1
    e.sedEditor->setSelection(fromLine - 1, 0, toLine - 1, 0);
    e.sedEditor->removeSelectedText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopMarkMoves,
    ::testing::Values(
        MoveCase{"EnterAtEndOfTheLineAbove", [](TfrmEditor &e) { Enter(e, 2, 3); }, {"4", "6"}},
        MoveCase{"EnterAtStartOfTheMarkedLine", [](TfrmEditor &e) { Enter(e, 3, 1); }, {"4", "6"}},
        MoveCase{"EnterInsideTheMarkedLine", [](TfrmEditor &e) { Enter(e, 3, 2); }, {"3", "6"}},
        MoveCase{"EnterBelowTheMarks", [](TfrmEditor &e) { Enter(e, 5, 3); }, {"3", "5"}},
        MoveCase{"DeleteTheLineAbove", [](TfrmEditor &e) { Remove(e, 2, 3); }, {"2", "4"}},
        MoveCase{"BackspaceJoinsTheMarkedLineUp",
                 [](TfrmEditor &e) {
                     e.SetCaret(3, 1);
                     Key(e, Qt::Key_Backspace);
                 },
                 {"2", "4"}},
        MoveCase{"DeleteTheMarkedLinesMovesTheMarkAbove", [](TfrmEditor &e) { Remove(e, 3, 5); }, {"1", "3"}},
        MoveCase{"TwoMarksMeetOnOneLine", [](TfrmEditor &e) { Remove(e, 4, 6); }, {"3"}},
        MoveCase{"PasteTwoLinesAtTheTop",
                 [](TfrmEditor &e) { e.sedEditor->insertAt("a\nb\n", 0, 0); },
                 {"5", "7"}},
        MoveCase{"UndoPutsThemBack",
                 [](TfrmEditor &e) {
                     // Undoing the Return must also take the mark back from 4 to 3.
                     Enter(e, 2, 3);
                     e.sedEditor->undo();
                 },
                 {"3", "5"}},
        MoveCase{
            "EditWithoutLineChange", [](TfrmEditor &e) { e.sedEditor->insertAt("xyz", 2, 1); }, {"3", "5"}}),
    [](const ::testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

// The list keeps the order of setting, 4 before 2, not line order. Toggling a line that already
// has a mark removes it, and the other mark keeps its place.
TEST(StopMarks, ToggleAddsAndRemovesInOrderOfSetting) {
    TfrmEditor editor;
    editor.ToggleStopMark(4);
    editor.ToggleStopMark(2);
    EXPECT_EQ(editor.StopMarks(), QStringList({"4", "2"}));
    EXPECT_TRUE(editor.HasStopMark(2));
    editor.ToggleStopMark(4);
    EXPECT_EQ(editor.StopMarks(), QStringList({"2"}));

    // A click in the gutter toggles the clicked line's mark.
    editor.resize(400, 300);
    // The editor is shown and events are processed so the view has its geometry before pixel
    // coordinates are read from it.
    editor.show();
    QApplication::processEvents();
    const int y =
        static_cast<int>(editor.sedEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                                         editor.sedEditor->positionFromLineIndex(2, 0))) +
        3;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(5, y), editor.sedEditor->viewport()->mapToGlobal(QPointF(5, y)),
                          Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(editor.sedEditor->viewport(), &click);
    }
    EXPECT_EQ(editor.StopMarks(), QStringList({"2", "3"}));
}

// ---- Line kinds, glyphs and colours ----------------------------------------------------

const TLineColors TestColors = {QColor(255, 128, 0), QColor(0, 0, 255),   QColor(0, 0, 0),
                                QColor(255, 0, 0),   QColor(255, 0, 255), QColor(128, 128, 128)};
// The cases expect plain lines and command lines to keep this background and text colour. None of
// TestColors applies to them.
const QColor Navy(0, 0, 128), Yellow(255, 255, 0);

// `activeLine` is 1-based. The cases also use -1 and 99, which lie outside the eight lines, to
// check a line's kind when no line is active.
struct KindCase {
    int activeLine;
    int line;
    TLineKind kind;
    int glyph; // -1 none
    QColor background, text;
};

// Lines 1 to 4 hold commands; stop marks on 2, 4, 6 and 7.
const KindCase KindCases[] = {
    {3, 1, lkCommand, ggCommand, Navy, Yellow},
    {3, 2, lkStop, ggStop, TestColors.StopLineBackground, TestColors.StopLineForeground},
    {3, 3, lkActive, ggActive, TestColors.ActiveLineBackground, TestColors.ActiveLineForeground},
    {3, 5, lkNone, -1, Navy, Yellow},
    {3, 6, lkInvalidStop, ggInvalidStop, TestColors.InvalidStopLineBackground,
     TestColors.InvalidStopLineForeground},
    {6, 6, lkActiveStop, ggActiveStop, TestColors.ActiveLineBackground, TestColors.ActiveLineForeground},
    {6, 3, lkCommand, ggCommand, Navy, Yellow},
    {4, 4, lkActiveStop, ggActiveStop, TestColors.ActiveLineBackground, TestColors.ActiveLineForeground},
    {-1, 4, lkStop, ggStop, TestColors.StopLineBackground, TestColors.StopLineForeground},
    {99, 7, lkInvalidStop, ggInvalidStop, TestColors.InvalidStopLineBackground,
     TestColors.InvalidStopLineForeground},
};

// Eight identical lines make every line paint the same text, so colour differences come only from
// its kind. Line colours are set before the marks, and the editor is shown so that later grabs
// hold real painting.
class LineKinds : public ::testing::Test {
protected:
    void SetUp() override {
        Editor.SetLines({"abc", "abc", "abc", "abc", "abc", "abc", "abc", "abc"});
        Editor.SetLineColors(TestColors);
        Editor.SetCommandLines({1, 2, 3, 4});
        for (int line : {2, 4, 6, 7})
            Editor.ToggleStopMark(line);
        Editor.resize(420, 260);
        Editor.show();
        QApplication::processEvents();
    }
    // Grabs the viewport as it is painted now. Callers process events first so the latest active
    // line has been redrawn.
    QImage View() { return Editor.sedEditor->viewport()->grab().toImage(); }
    // The band of the view in which `line` is painted.
    QRect LineBand(int line) {
        QsciScintilla *ed = Editor.sedEditor;
        const long pos = ed->positionFromLineIndex(line - 1, 0);
        const int top =
            static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
        const int x =
            static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
        const int height = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
        return QRect(x, top, ed->viewport()->width() - x, height);
    }
    // QRect's right() and bottom() are inclusive, so the loops use <=. Colours are compared by
    // rgb(), ignoring alpha. The scan stops at the first matching pixel, and an empty rectangle
    // gives false.
    static bool Holds(const QImage &image, const QRect &rect, const QColor &color) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y).rgb() == color.rgb())
                    return true;
        return false;
    }

    TfrmEditor Editor;
};

TEST_F(LineKinds, GlyphAndColoursFollowActiveLineCommandsAndStopMarks) {
    for (const KindCase &c : KindCases) {
        Editor.SetActiveLine(c.activeLine);
        QApplication::processEvents();
        SCOPED_TRACE(testing::Message() << "active " << c.activeLine << ", line " << c.line);
        EXPECT_EQ(Editor.LineKind(c.line), c.kind);
        // markersAtLine is 0-based and returns a bit set. The mask keeps bits 0 to ggInvalidStop,
        // the glyph markers the cases name. The check then asks for exactly the case's glyph bit,
        // or none when glyph is -1, so two glyphs on one line fail.
        const unsigned markers = static_cast<unsigned>(Editor.sedEditor->markersAtLine(c.line - 1));
        const unsigned glyphs = markers & ((1u << (ggInvalidStop + 1)) - 1);
        EXPECT_EQ(glyphs, c.glyph < 0 ? 0u : 1u << c.glyph);

        const QImage view = View();
        const QRect band = LineBand(c.line);
        // The first 40 pixels of the band cover the painted "abc".
        const QRect text(band.left(), band.top(), 40, band.height());
        // The background is sampled 4 pixels inside the right edge at mid height, well away from
        // the text.
        EXPECT_EQ(view.pixelColor(band.right() - 4, band.center().y()).rgb(), c.background.rgb());
        EXPECT_TRUE(Holds(view, text, c.text)) << "text colour " << c.text.name().toStdString();
        // Where the line's kind sets its own text colour, no pixel of the highlighter's yellow may
        // remain in the text.
        if (c.text != Yellow) {
            EXPECT_FALSE(Holds(view, text, Yellow)) << "the highlighter's colour shows through";
        }
    }
    if (qEnvironmentVariableIsSet("VELMORA_SCREENSHOT_DIR")) {
        Editor.SetLines({"{ Součet čísel }", "začátek", "  s := 0;", "  pro i := 1 do 10 opakuj",
                         "    s := s + i;", "  napiš 'součet: ', s // výsledek", "konec"});
        Editor.SetCommandLines({3, 4, 5, 6});
        Editor.ToggleStopMark(3);
        Editor.SetActiveLine(5);
        Editor.ToggleStopMark(5);
        Editor.resize(520, 240);
        QApplication::processEvents();
        Editor.grab().save(QDir(qEnvironmentVariable("VELMORA_SCREENSHOT_DIR")).filePath("editor.png"));
    }
}

TEST_F(LineKinds, AnEditDropsTheCommandLines) {
    ASSERT_EQ(Editor.LineKind(2), lkStop);
    Editor.SetCaret(5, 1);
    Key(Editor, Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(Editor.CommandLines().empty());
    EXPECT_EQ(Editor.LineKind(1), lkNone);
    EXPECT_EQ(Editor.LineKind(2), lkInvalidStop);
    EXPECT_EQ(LinesWithMarker(Editor, ggCommand), QStringList());
    EXPECT_EQ(LinesWithMarker(Editor, ggInvalidStop), QStringList({"2", "4", "6", "7"}));
    EXPECT_EQ(Editor.StopMarks(), QStringList({"2", "4", "6", "7"}));
}

// ---- Picture lists ---------------------------------------------------------------------

bool Opaque(const QImage &image) {
    // True as soon as any pixel has non-zero alpha. An empty image, or one that is fully
    // transparent, gives false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// The inner block ends the TdtmImages object's life before the last check, which expects
// Instance() to be null again after the object is destroyed.
TEST(PictureLists, EveryCommandAndGlyphHasItsOwnPicture) {
    {
        TdtmImages images;
        EXPECT_EQ(TdtmImages::Instance(), &images);
        ASSERT_EQ(images.imlIcons.size(), IconCount);
        ASSERT_EQ(images.imlGlyphs.size(), GutterGlyphCount);
        // The sets hold the raw pixel bytes. Equal pictures collapse into one entry, so a set as
        // large as the count shows every picture differs from the others.
        std::set<QByteArray> fallbacks;
        for (int index = 0; index < IconCount; ++index) {
            EXPECT_FALSE(images.Icon(index).pixmap(16, 16).isNull()) << index;
            const QImage drawn = TdtmImages::FallbackIcon(index).pixmap(16, 16).toImage();
            EXPECT_TRUE(Opaque(drawn)) << "fallback " << index << " is empty";
            fallbacks.insert(
                QByteArray(reinterpret_cast<const char *>(drawn.constBits()), drawn.sizeInBytes()));
        }
        EXPECT_EQ(fallbacks.size(), static_cast<size_t>(IconCount))
            << "two commands share a fallback picture";
        std::set<QByteArray> glyphs;
        for (int index = 0; index < GutterGlyphCount; ++index) {
            const QImage glyph = images.Glyph(index).toImage();
            EXPECT_EQ(glyph.size(), QSize(GutterGlyphWidth, GutterGlyphHeight));
            EXPECT_TRUE(Opaque(glyph)) << "glyph " << index << " is empty";
            glyphs.insert(QByteArray(reinterpret_cast<const char *>(glyph.constBits()), glyph.sizeInBytes()));
        }
        EXPECT_EQ(glyphs.size(), static_cast<size_t>(GutterGlyphCount));
        // An index one past the last icon gives a null icon.
        EXPECT_TRUE(images.Icon(IconCount).isNull());
    }
    EXPECT_EQ(TdtmImages::Instance(), nullptr);
}

// The live check's underline stays readable (contrast at least 4.5:1) on the default navy and
// on a light background the user may choose.
TEST(LiveErrorMark, IsReadableOnTheBackgroundInUse) {
    // Each of the four backgrounds is checked with the colour ErrorMarkColorOn picks for it.
    for (const QColor &background :
         {QColor(0, 0, 128), QColor(255, 255, 255), QColor(0, 0, 0), QColor(255, 255, 192)})
        EXPECT_GE(ContrastRatio(ErrorMarkColorOn(background), background), 4.5)
            << background.name().toStdString();
    // The ratio itself: black on white is 21, a colour on itself 1.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0, 0, 128), QColor(0, 0, 128)), 1.0, 1e-9);

    TfrmEditor editor; // the designed navy background
    // SCI_INDICGETFORE returns the colour packed as BGR with red in the low byte. For example,
    // 0x800000 unpacks to red 0, green 0 and blue 128.
    const long bgr = editor.sedEditor->SendScintilla(QsciScintillaBase::SCI_INDICGETFORE,
                                                     QsciScintillaBase::INDIC_CONTAINER + 3);
    const QColor mark(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
    EXPECT_GE(ContrastRatio(mark, QColor(0, 0, 128)), 4.5) << mark.name().toStdString();
}

} // namespace
