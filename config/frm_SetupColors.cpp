// The colour page of the settings dialog and its preview: the nine elements and what each
// edits, the style boxes, the colour schemes, and the preview editor with its sample text,
// line colours and gutter marks (the document windows' own marks, unt_LineMarks).
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include "frm_Setup.h"
#include "unt_ColorPicker.h"
#include "unt_GutterGlyphs.h"
#include "unt_Highlighter.h"
#include "unt_LineMarks.h"

namespace {

// The preview's margins: 0 shows the line glyphs and 1 the line numbers; margin 2 is hidden in
// CreatePreview.
constexpr int GlyphMargin = 0;
constexpr int NumberMargin = 1;

const QStringList &SampleLines() {
    static const QStringList lines = {QStringLiteral("{ Ukázkový algoritmus }"),
                                      QStringLiteral("začátek"),
                                      QStringLiteral("  a := 0; // Výchozí hodnota součtu"),
                                      QStringLiteral("  // Postupné přičítání čísel od 1 do 10"),
                                      QStringLiteral("  pro i od 1 do 10 opakuj"),
                                      QStringLiteral("    a := a + i;"),
                                      QStringLiteral("  napiš('Součet čísel od 1 do 10 je ', a);"),
                                      QStringLiteral("konec")};
    return lines;
}

// The rules an element of 0 to 4 edits; the first is the one it is shown from.
QList<THighlightRule> RulesOf(TSetupElement element) {
    // Strings and comments each set two rules together, and ElementStyle shows only the first of
    // the pair. Elements 5 to 8 get an empty list, so the loops over it change nothing for them.
    switch (element) {
    case seText:
        return {hrMain};
    case seKeyWords:
        return {hrKeyWords};
    case seString:
        return {hrString1, hrString2};
    case seNumbers:
        return {hrNumbers};
    case seComment:
        return {hrComment1, hrComment2};
    default:
        return {};
    }
}

// Rules is indexed by element value, seText (0) to seComment (4), which is how ApplyScheme reads
// it.
struct TSchemeColors {
    std::array<TRuleStyle, 5> Rules; // text, key words, strings, numbers, comments
    QColor SelectionForeground, SelectionBackground;
    TLineColors Lines;
};

// The three schemes are built once, on the first call. Any value other than csWhite and csDark
// gives the classic scheme, but ApplyScheme returns before calling this for csCustom.
const TSchemeColors &Scheme(TColorScheme scheme) {
    const QColor black(0, 0, 0), white(255, 255, 255), navy(0, 0, 128), silver(192, 192, 192);
    static const TSchemeColors classic = {
        {TRuleStyle{QColor(255, 255, 0), navy, 0}, TRuleStyle{white, navy, 0},
         TRuleStyle{QColor(0, 255, 0), navy, 0}, TRuleStyle{QColor(0, 255, 255), navy, 0},
         TRuleStyle{silver, navy, 0}},
        navy,
        silver,
        {white, QColor(0, 0, 255), white, QColor(255, 0, 0), white, QColor(128, 128, 128)}};
    static const TSchemeColors whiteScheme = {
        {TRuleStyle{black, white, 0}, TRuleStyle{black, white, fsBold}, TRuleStyle{navy, white, 0},
         TRuleStyle{navy, white, 0}, TRuleStyle{navy, white, fsItalic}},
        navy,
        silver,
        {white, QColor(0, 0, 255), white, QColor(255, 0, 0), QColor(0, 255, 0), QColor(128, 128, 0)}};
    static const TSchemeColors dark = {
        {TRuleStyle{QColor(238, 238, 238), black, 0}, TRuleStyle{QColor(144, 238, 144), black, 0},
         TRuleStyle{QColor(128, 255, 255), black, fsBold}, TRuleStyle{QColor(0, 255, 255), black, 0},
         TRuleStyle{QColor(164, 164, 164), black, fsBold}},
        black,
        QColor(78, 150, 163),
        {black, QColor(255, 238, 98), white, QColor(150, 58, 70), white, QColor(128, 0, 0)}};
    switch (scheme) {
    case csWhite:
        return whiteScheme;
    case csDark:
        return dark;
    default:
        return classic;
    }
}

} // namespace

void TfrmSetup::CreatePreview() {
    grbPreview = new QGroupBox(this);
    grbPreview->setObjectName(QStringLiteral("grbPreview"));
    grbPreview->setTitle(QStringLiteral(" Náhled nastavení "));
    sedEditor = new QsciScintilla(grbPreview);
    sedEditor->setObjectName(QStringLiteral("sedEditor"));
    sedEditor->setAccessibleName(QStringLiteral("sedEditor"));
    sedEditor->setUtf8(true);
    sedEditor->setEolMode(QsciScintilla::EolUnix);
    sedEditor->setTabWidth(2);
    // The lexer is a child of sedEditor and reads susKirda, which is why the destructor deletes
    // the editor first.
    FPreviewLexer = new THighlightLexer(susKirda, sedEditor);
    sedEditor->setLexer(FPreviewLexer);
    // Margins and marks after the lexer, which would otherwise reset them.
    sedEditor->setMarginType(GlyphMargin, QsciScintilla::SymbolMargin);
    // The glyph margin shows only the line glyph markers, the number margin shows no markers (mask
    // 0), and margin 2 gets width 0 to hide it.
    sedEditor->setMarginWidth(GlyphMargin, GutterGlyphWidth + 8);
    sedEditor->setMarginMarkerMask(GlyphMargin, LineGlyphMarkerMask());
    sedEditor->setMarginType(NumberMargin, QsciScintilla::NumberMargin);
    sedEditor->setMarginMarkerMask(NumberMargin, 0);
    sedEditor->setMarginWidth(2, 0);
    // The marks are defined here before PaintPreviewMarks adds them below.
    DefineLineMarks(sedEditor);
    // Joined with a bare newline to match the Unix line ends set above.
    sedEditor->setText(SampleLines().join(u'\n'));
    // Read-only from here on; TranslateSetup lifts this only while it replaces the sample text.
    sedEditor->setReadOnly(true);
    auto *layout = new QVBoxLayout(grbPreview);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(sedEditor);
    SetPreviewFont();
    PaintPreviewMarks();
}

// Returns when there is no preview yet (CreatePages runs before CreatePreview) or none any more
// (after the destructor).
void TfrmSetup::SetPreviewFont() {
    if (!sedEditor)
        return;
    QFont font = fcbFontName->currentFont();
    font.setPointSize(speFontSize->value());
    // The TypeWriter hint makes Qt fall back to a fixed-pitch font when the chosen name is not
    // found.
    font.setStyleHint(QFont::TypeWriter);
    FPreviewLexer->SetBaseFont(font);
    // The gutter follows the editor font's name and size.
    sedEditor->setMarginsFont(font);
    RefreshPreview();
}

void TfrmSetup::PaintPreviewMarks() {
    // Cleared first, so a repeated call does not stack a second mark on any line.
    ClearLineMarks(sedEditor);
    const std::pair<int, TLineKind> marks[] = {
        {3, lkCommand}, {4, lkInvalidStop}, {5, lkStop}, {6, lkActive}, {7, lkCommand}};
    for (auto [line, kind] : marks)
        AddLineMark(sedEditor, line, kind);
}

void TfrmSetup::RefreshPreview() {
    if (!sedEditor)
        return;
    susKirda->Reset();
    SetLineMarkColors(sedEditor, LineColors);
    sedEditor->setSelectionForegroundColor(SelectionForeground);
    sedEditor->setSelectionBackgroundColor(SelectionBackground);
    // The caret takes the text rule's foreground, so it stands out against the text background.
    sedEditor->setCaretForegroundColor(susKirda->Rule(hrMain).Foreground);
    // Room is measured on "9999", four digits wide; width 0 hides the numbers entirely.
    if (chbRowNumbers->isChecked())
        sedEditor->setMarginWidth(NumberMargin, QStringLiteral("9999"));
    else
        sedEditor->setMarginWidth(NumberMargin, 0);
    sedEditor->viewport()->update();
}

// Copies the working key word set into the preview rules, then repaints so the highlighting
// follows it.
void TfrmSetup::RefreshPreviewKeyWords() {
    TArrayOfString words;
    SetupKeyWords.GetKeyWordList(words);
    susKirda->SetKeyWords(words);
    RefreshPreview();
}

// ---- Elements ------------------------------------------------------------------------

TRuleStyle TfrmSetup::ElementStyle(TSetupElement element) const {
    // Expects one of the nine elements. Selection and the three line elements carry no font style
    // (0); elements 0 to 4 read the first rule from RulesOf.
    switch (element) {
    case seSelection:
        return {SelectionForeground, SelectionBackground, 0};
    case seActiveLine:
        return {LineColors.ActiveLineForeground, LineColors.ActiveLineBackground, 0};
    case seStopLine:
        return {LineColors.StopLineForeground, LineColors.StopLineBackground, 0};
    case seInvalidStopLine:
        return {LineColors.InvalidStopLineForeground, LineColors.InvalidStopLineBackground, 0};
    default:
        return susKirda->Rule(RulesOf(element).front());
    }
}

void TfrmSetup::SetElementForeground(TSetupElement element, const QColor &color) {
    switch (element) {
    case seSelection:
        SelectionForeground = color;
        break;
    case seActiveLine:
        LineColors.ActiveLineForeground = color;
        break;
    case seStopLine:
        LineColors.StopLineForeground = color;
        break;
    case seInvalidStopLine:
        LineColors.InvalidStopLineForeground = color;
        break;
    default:
        // For strings and comments both rules of the pair receive the colour.
        for (THighlightRule rule : RulesOf(element)) {
            TRuleStyle style = susKirda->Rule(rule);
            style.Foreground = color;
            susKirda->SetRule(rule, style);
        }
    }
}

void TfrmSetup::SetElementBackground(TSetupElement element, const QColor &color) {
    switch (element) {
    case seSelection:
        SelectionBackground = color;
        break;
    case seActiveLine:
        LineColors.ActiveLineBackground = color;
        break;
    case seStopLine:
        LineColors.StopLineBackground = color;
        break;
    case seInvalidStopLine:
        LineColors.InvalidStopLineBackground = color;
        break;
    default:
        for (THighlightRule rule : RulesOf(element)) {
            TRuleStyle style = susKirda->Rule(rule);
            style.Background = color;
            susKirda->SetRule(rule, style);
        }
    }
}

void TfrmSetup::SetElementStyle(TSetupElement element, quint8 fontStyle) {
    // For elements 5 to 8 the list is empty, so their style never changes.
    for (THighlightRule rule : RulesOf(element)) {
        TRuleStyle style = susKirda->Rule(rule);
        style.FontStyle = fontStyle;
        susKirda->SetRule(rule, style);
    }
}

void TfrmSetup::ApplyScheme(TColorScheme scheme) {
    // Custom keeps the current colours and only repaints.
    if (scheme == csCustom) {
        RefreshPreview();
        return;
    }
    const TSchemeColors &colors = Scheme(scheme);
    // Uses each element's value as its index into Rules, e.g. seNumbers (3) takes the fourth
    // style. The selection and line colours below are replaced whole.
    for (int e = seText; e <= seComment; ++e) {
        SetElementForeground(TSetupElement(e), colors.Rules[e].Foreground);
        SetElementBackground(TSetupElement(e), colors.Rules[e].Background);
        SetElementStyle(TSetupElement(e), colors.Rules[e].FontStyle);
    }
    SelectionForeground = colors.SelectionForeground;
    SelectionBackground = colors.SelectionBackground;
    LineColors = colors.Lines;
    RefreshPreview();
}

void TfrmSetup::ShowElement() {
    // While set, StyleBoxChanged ignores the check box changes made here, so showing an element
    // never writes its style back.
    FShowingElement = true;
    const int row = lbxElements->currentRow();
    // With no valid row the pickers get an invalid QColor and the style boxes are disabled.
    if (row < 0 || row >= SetupElementCount) {
        ccbForeground->SetColor(QColor());
        ccbBackground->SetColor(QColor());
        chgFontStyle->setEnabled(false);
    } else {
        const TSetupElement element = TSetupElement(row);
        const TRuleStyle style = ElementStyle(element);
        ccbForeground->SetColor(style.Foreground);
        ccbBackground->SetColor(style.Background);
        // For example, seSelection (row 5) disables the style boxes and unchecks all four of them.
        const bool styled = element <= seComment;
        chgFontStyle->setEnabled(styled);
        const quint8 bits[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
        for (int n = 0; n < 4; ++n)
            chgFontStyleItems[n]->setChecked(styled && (style.FontStyle & bits[n]));
    }
    FShowingElement = false;
}

quint8 TfrmSetup::ReadFontStyle() const {
    // Disabled boxes, as for elements 5 to 8, yield no style. The bits follow the order of
    // chgFontStyleItems; bold and italic checked give fsBold | fsItalic.
    if (!chgFontStyle->isEnabled())
        return 0;
    const quint8 bits[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    quint8 style = 0;
    for (int n = 0; n < 4; ++n)
        if (chgFontStyleItems[n]->isChecked())
            style |= bits[n];
    return style;
}

void TfrmSetup::ColorsChanged() {
    // Any colour of its own makes the colours a scheme no more.
    Loading = true;
    cbxSchemes->setCurrentIndex(csCustom);
    Loading = false;
    RefreshPreview();
    SetupChanged();
}

void TfrmSetup::ElementColorChanged(bool foreground, const QColor &color) {
    const int row = lbxElements->currentRow();
    // With no element selected, a picker change is dropped.
    if (row < 0 || row >= SetupElementCount)
        return;
    if (foreground)
        SetElementForeground(TSetupElement(row), color);
    else
        SetElementBackground(TSetupElement(row), color);
    ColorsChanged();
}

void TfrmSetup::StyleBoxChanged() {
    if (FShowingElement)
        return;
    const int row = lbxElements->currentRow();
    // Only elements 0 to 4 store a style, but the change still goes through ColorsChanged.
    if (row >= seText && row <= seComment)
        SetElementStyle(TSetupElement(row), ReadFontStyle());
    ColorsChanged();
}

void TfrmSetup::actBackgroundForAllExecute() {
    const int row = lbxElements->currentRow();
    // Runs only for rows 0 to 4, the same range UpdateActions enables it for.
    if (row < seText || row > seComment)
        return;
    const QColor color = ccbBackground->Color();
    // The background picker's colour goes to all seven rules of the five text elements, both
    // string and both comment rules included.
    for (int e = seText; e <= seComment; ++e)
        SetElementBackground(TSetupElement(e), color);
    ColorsChanged();
}
