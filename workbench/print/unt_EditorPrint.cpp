#include "unt_EditorPrint.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include "frm_Editor.h"
#include "unt_Highlighter.h"

namespace {

constexpr int NumberMargin = 0;

// Scintilla lays a wrapped line out one column narrower than the page area it is given,
// so a row ended a column early whenever a word would have fitted exactly. The area
// given for a wrapped listing reaches one column further; the text still ends at the margin.
class TListingPrinter : public QsciPrinter {
public:
    TListingPrinter() : QsciPrinter(QPrinter::HighResolution) {}
    QFont Font;

    void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override {
        QsciPrinter::formatPage(painter, drawing, area, pageNumber);
        if (wrapMode() != QsciScintilla::WrapNone)
            area.setRight(area.right() + int(QFontMetricsF(Font, painter.device()).averageCharWidth()));
    }
};

} // namespace

TEditorPrint::TEditorPrint(TSyntaxRules *highlighter, QObject *parent)
    : QObject(parent), FPrinter(std::make_unique<TListingPrinter>()), FHighlighter(highlighter) {
    setObjectName(QStringLiteral("sepPrint"));
    FPrinter->setPageMargins(QMarginsF(MarginLeft, MarginTop, MarginRight, MarginBottom),
                             QPageLayout::Millimeter);
    FPrinter->setCopyCount(1);

    FPlainRules = new TSyntaxRules(TSyntaxRules::rkPrint, this);
    FPlainRules->setObjectName(QString());
    const TRuleStyle plain{QColor(0, 0, 0), QColor(255, 255, 255), 0};
    for (int rule = 0; rule < HighlightRuleCount; ++rule)
        FPlainRules->SetRule(static_cast<THighlightRule>(rule), plain);

    FEditor = new QsciScintilla();
    FEditor->setObjectName(QStringLiteral("sedPrint"));
    FEditor->setUtf8(true);
    FEditor->setEolMode(QsciScintilla::EolUnix);
    FLexer = new THighlightLexer(FHighlighter, FEditor);
    FFont = FLexer->defaultFont();
    AttachLexer();
}

void TEditorPrint::AttachLexer() {
    static_cast<TListingPrinter *>(FPrinter.get())->Font = FFont;
    // The editor's default style (which sets the width of a tab and of a blank) takes the
    // lexer's font only when the lexer is attached.
    FEditor->setLexer(nullptr);
    FEditor->setLexer(FLexer);
    // Margins after the lexer, which would otherwise reset them. Only the number margin
    // prints; the others stay empty.
    for (int margin = 0; margin < 5; ++margin)
        FEditor->setMarginWidth(margin, 0);
    FEditor->setMarginType(NumberMargin, QsciScintilla::NumberMargin);
    FEditor->setMarginsForegroundColor(QColor(0, 0, 0));
    FEditor->setMarginsBackgroundColor(QColor(255, 255, 255));
    // Numbers in the text's own font, or Scintilla prints them in bold.
    FEditor->setMarginsFont(FFont);
    ApplyOptions();
}

TEditorPrint::~TEditorPrint() {
    delete FEditor;
}

void TEditorPrint::SetHighlight(bool on) {
    if (FHighlight == on)
        return;
    FHighlight = on;
    ApplyOptions();
}

void TEditorPrint::SetColored(bool on) {
    if (FColored == on)
        return;
    FColored = on;
    ApplyOptions();
}

void TEditorPrint::SetLineNumbers(bool on) {
    if (FLineNumbers == on)
        return;
    FLineNumbers = on;
    ApplyOptions();
}

void TEditorPrint::SetWrap(bool on) {
    if (FWrap == on)
        return;
    FWrap = on;
    ApplyOptions();
}

void TEditorPrint::ApplyOptions() {
    FLexer->SetRules(FHighlight ? FHighlighter : FPlainRules);
    // Colour printing takes each rule's colours as they are; otherwise the rules give only
    // the font styles, in black on the white page.
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE,
                           ColorsInEffect() ? QsciScintillaBase::SC_PRINT_NORMAL
                                            : QsciScintillaBase::SC_PRINT_BLACKONWHITE);
    // Scintilla sizes the printed margin itself; any width above 0 prints the numbers.
    FEditor->setMarginWidth(NumberMargin, FLineNumbers ? 1 : 0);
    FPrinter->setWrapMode(FWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    emit OptionsChanged();
}

void TEditorPrint::TakeOver(const TfrmEditor &editor) {
    QFont font = editor.Lexer()->defaultFont();
    // The rules add their styles to the document's font.
    font.setBold(false);
    font.setItalic(false);
    if (font != FFont) {
        FFont = font;
        FLexer->SetBaseFont(FFont);
        AttachLexer();
    }
    FEditor->setText(editor.sedEditor->text());
    FEditor->setTabWidth(editor.sedEditor->tabWidth());
    FTitle = editor.Caption();
    FPrinter->setDocName(FTitle);
    FPrinter->setCreator(QStringLiteral("Velmora"));
}

bool TEditorPrint::PrintTo(QPrinter *printer) {
    // The preview lends back this component's own printer, set up for its pages.
    auto *target = dynamic_cast<QsciPrinter *>(printer);
    if (!target)
        return false;
    // A printer that cannot start (a file that cannot be written) fails here.
    QPainter painter;
    if (!painter.begin(target))
        return false;
    // An empty document is one empty page, as a user who prints it expects.
    bool printed = true;
    if (FEditor->length() > 0) {
        // Style the whole text before laying it out.
        FEditor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
        printed = target->printRange(FEditor, painter) != 0;
    }
    return painter.end() && printed;
}

bool TEditorPrint::Print() {
    // Every page, whatever an earlier dialog chose.
    FPrinter->setPrintRange(QPrinter::AllPages);
    FPrinter->setFromTo(0, 0);
    return PrintTo(FPrinter.get());
}
