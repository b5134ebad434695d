#pragma once
// The print component ("sepPrint"): lays out a document as a plain listing on a printer,
// for printing and for the preview alike.
//
// It prints from a hidden editor of its own. Scintilla prints line numbers only from an
// editor whose line-number margin is visible and takes the colours of that editor's lexer,
// so the screen editor (navy background, its own margins) cannot serve; the print editor
// carries the print rule set instead. Before each print or preview the main window copies
// the active document into it (TakeOver).
//
// The options (highlighting, colour, line numbers, wrapping) live as long as the component,
// so whatever a preview switched is still in force for the next print of the same run.

#include <QFont>
#include <QObject>
#include <QString>

#include <memory>

class QPrinter;
class QsciPrinter;
class QsciScintilla;
class TfrmEditor;
class THighlightLexer;
class TSyntaxRules;

class TEditorPrint : public QObject {
    Q_OBJECT
public:
    // Page margins in millimetres: left, right, top and bottom of the text.
    static constexpr double MarginLeft = 25, MarginRight = 15, MarginTop = 25, MarginBottom = 25;

    // `highlighter` is the print rule set; it must outlive the component.
    explicit TEditorPrint(TSyntaxRules *highlighter, QObject *parent = nullptr);
    ~TEditorPrint() override;

    QsciPrinter *Printer() const { return FPrinter.get(); }
    // The hidden editor the pages are laid out from.
    QsciScintilla *PrintEditor() const { return FEditor; }

    // ---- Options ----
    // With highlighting, each word takes the font style of its rule; with colour printing
    // as well, also its colours. Switching highlighting off prints plain black text and
    // leaves the colour option as it was, so switching it on again brings that back.
    bool Highlight() const { return FHighlight; }
    void SetHighlight(bool on);
    bool Colored() const { return FColored; }
    void SetColored(bool on);
    bool ColorsInEffect() const { return FHighlight && FColored; }
    bool LineNumbers() const { return FLineNumbers; }
    void SetLineNumbers(bool on);
    // Long lines wrap; otherwise they are cut at the right margin.
    bool Wrap() const { return FWrap; }
    void SetWrap(bool on);

    // ---- Preparing ----
    // Takes over the document's text, font and tab width, and its caption as the title of
    // the print job and of the document.
    void TakeOver(const TfrmEditor &editor);
    QString Title() const { return FTitle; }

    // Prints every page of the listing on `printer`: this component's printer, which a
    // preview lends back while it lays out its pages. False when the printer failed.
    bool PrintTo(QPrinter *printer);
    bool Print();

signals:
    void OptionsChanged();

private:
    void AttachLexer();
    void ApplyOptions();

    std::unique_ptr<QsciPrinter> FPrinter;
    QsciScintilla *FEditor = nullptr; // no parent: it is never shown
    THighlightLexer *FLexer = nullptr;
    TSyntaxRules *FHighlighter = nullptr;
    TSyntaxRules *FPlainRules = nullptr; // every rule plain black: printing without highlighting
    QString FTitle;
    QFont FFont;
    bool FHighlight = true;
    bool FColored = false;
    bool FLineNumbers = true;
    bool FWrap = true;
};
