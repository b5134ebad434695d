/*
 * Draws run marks in a QScintilla editor in three layers: glyph markers in the gutter, background
 * markers for the active and stop lines, and container indicators that recolour those lines' text
 * over the highlighter's colours. DefineLineMarks creates them, SetLineMarkColors gives them their
 * colours, and AddLineMark and ClearLineMarks add and remove them one line at a time. Lines are
 * counted from 1 and turned into Scintilla's lines from 0.
 */
#include "unt_LineMarks.h"

#include <Qsci/qsciscintilla.h>

#include "unt_GutterGlyphs.h"

namespace {

// Markers 0 to 4 are the glyphs by their index; 5 to 7 the line backgrounds.
constexpr int ActiveBackMarker = 5;
constexpr int StopBackMarker = 6;
constexpr int InvalidStopBackMarker = 7;
// Text colours of the marked lines are indicators drawn over the highlighter's colours.
constexpr int ActiveTextIndicator = QsciScintillaBase::INDIC_CONTAINER;
constexpr int StopTextIndicator = QsciScintillaBase::INDIC_CONTAINER + 1;
constexpr int InvalidStopTextIndicator = QsciScintillaBase::INDIC_CONTAINER + 2;
constexpr int TextIndicators[] = {ActiveTextIndicator, StopTextIndicator, InvalidStopTextIndicator};

// lkCommand has a glyph but no background or text colour; lkNone and any other value give -1.
int GlyphOf(TLineKind kind) {
    switch (kind) {
    case lkActive:
        return ggActive;
    case lkActiveStop:
        return ggActiveStop;
    case lkCommand:
        return ggCommand;
    case lkStop:
        return ggStop;
    case lkInvalidStop:
        return ggInvalidStop;
    default:
        return -1;
    }
}

// The byte range of a line's text, without its line end.
void LineRange(QsciScintilla *editor, int line, long &start, long &length) {
    // `line` counts from 1, Scintilla's lines from 0; the line end position lies before the line
    // break, so the range leaves the break uncoloured.
    start = static_cast<long>(editor->positionFromLineIndex(line - 1, 0));
    const long end = static_cast<long>(editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                                             static_cast<unsigned long>(line - 1)));
    length = end - start;
}

} // namespace

int LineGlyphMarkerMask() {
    // Sets one bit for each glyph marker from 0 through ggInvalidStop; with ggInvalidStop at 4, (1
    // << 5) - 1 = 31 covers bits 0 to 4.
    return (1 << (ggInvalidStop + 1)) - 1;
}

void DefineLineMarks(QsciScintilla *editor) {
    // The glyph index is also the marker number, which GlyphOf's results and the mask rely on.
    for (int glyph = 0; glyph <= ggInvalidStop; ++glyph)
        editor->markerDefine(DrawGutterGlyph(glyph), glyph);
    for (int marker : {ActiveBackMarker, StopBackMarker, InvalidStopBackMarker})
        editor->markerDefine(QsciScintilla::Background, marker);
    for (int indicator : TextIndicators)
        editor->indicatorDefine(QsciScintilla::TextColorIndicator, indicator);
}

void SetLineMarkColors(QsciScintilla *editor, const TLineColors &colors) {
    editor->setMarkerBackgroundColor(colors.ActiveLineBackground, ActiveBackMarker);
    editor->setMarkerBackgroundColor(colors.StopLineBackground, StopBackMarker);
    editor->setMarkerBackgroundColor(colors.InvalidStopLineBackground, InvalidStopBackMarker);
    editor->setIndicatorForegroundColor(colors.ActiveLineForeground, ActiveTextIndicator);
    editor->setIndicatorForegroundColor(colors.StopLineForeground, StopTextIndicator);
    editor->setIndicatorForegroundColor(colors.InvalidStopLineForeground, InvalidStopTextIndicator);
}

void ClearLineMarks(QsciScintilla *editor, int line) {
    long start = 0;
    // The default range is the whole text, which is cleared when `line` is 0.
    long length = static_cast<long>(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    if (line == 0) {
        // Marker number -1 deletes markers of every number.
        editor->markerDeleteAll(-1);
    } else {
        // An out-of-range line returns before any indicator is touched.
        if (line < 1 || line > editor->lines())
            return;
        editor->markerDelete(line - 1, -1);
        LineRange(editor, line, start, length);
    }
    for (int indicator : TextIndicators) {
        // Scintilla clears only the current indicator, so each one is made current before its
        // range is cleared.
        editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start),
                              length);
    }
}

void AddLineMark(QsciScintilla *editor, int line, TLineKind kind) {
    if (line < 1 || line > editor->lines() || kind == lkNone)
        return;
    // The glyph is added for every kind except lkNone; lkCommand then returns below without a
    // background or text colour.
    editor->markerAdd(line - 1, GlyphOf(kind));
    int marker = -1, indicator = -1;
    if (kind == lkActive || kind == lkActiveStop) {
        marker = ActiveBackMarker;
        indicator = ActiveTextIndicator;
    } else if (kind == lkStop) {
        marker = StopBackMarker;
        indicator = StopTextIndicator;
    } else if (kind == lkInvalidStop) {
        marker = InvalidStopBackMarker;
        indicator = InvalidStopTextIndicator;
    }
    if (marker < 0)
        return;
    // The background marker sits on the same line as the glyph, so ClearLineMarks with marker -1
    // removes both.
    editor->markerAdd(line - 1, marker);
    long start, length;
    LineRange(editor, line, start, length);
    editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
    // The text colour covers only the line's text, as LineRange gives it, with the current
    // indicator set just before.
    editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start),
                          length);
}
