// Printing: listings printed to PDF and read back with poppler's tools (pages, line numbers,
// text, long lines, title, fonts and colours), the print options and their coupling, and the
// preview window's pages, scales, options, printing and help key.
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

// QtGui's entry for keys that may be shortcuts, as QTest's key clicks use it: it runs the
// application's shortcut map for the focused window.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text = QString(), bool autorep = false,
                                               ushort count = 1);

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include "frm_About.h"
#include "frm_PrintPreview.h"
#include "unt_EditorPrint.h"
#include "unt_Highlighter.h"
#include "unt_Localization.h"
#include "workbench_fixture.h"

namespace {

// Every test that reads a PDF back needs all four tools on the PATH.
bool HavePoppler() {
    for (const char *tool : {"pdftotext", "pdfinfo", "pdffonts", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// GTEST_SKIP returns from the function it stands in, so the macro has to be used in the test body
// itself, not in a helper.
#define REQUIRE_POPPLER()                                                                                    \
    if (!HavePoppler())                                                                                      \
    GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdffonts, pdftoppm) is not installed; "              \
                    "scripts/install-deps.sh installs it"

// Waits up to 30 seconds; a timeout or a nonzero exit adds a failure with the tool's error output,
// but standard output, possibly empty, is still returned and the test goes on.
QString RunTool(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdfinfo prints one "Field: value" line each; the first line whose field matches gives the
// trimmed value, and a missing field gives an empty string. "Pages:          3" yields "3".
QString PdfInfo(const QString &pdf, const QString &field) {
    static const QRegularExpression line(QStringLiteral("^(\\w+):\\s*(.*)$"),
                                         QRegularExpression::MultilineOption);
    for (auto m = line.globalMatch(RunTool("pdfinfo", {pdf})); m.hasNext();) {
        const auto match = m.next();
        if (match.captured(1) == field)
            return match.captured(2).trimmed();
    }
    return {};
}

// A missing count parses as 0.
int PageCount(const QString &pdf) {
    return PdfInfo(pdf, "Pages").toInt();
}

// The text of the pages from `first` to `last` (0: all), laid out as printed.
QString PdfText(const QString &pdf, int first = 0, int last = 0) {
    // -layout keeps each printed line on one text line with its number at its start, which the
    // HasLine patterns rely on; -f and -l bound the pages, and "-" sends the text to standard
    // output.
    QStringList arguments = {"-layout"};
    if (first > 0)
        arguments << "-f" << QString::number(first) << "-l" << QString::number(last);
    return RunTool("pdftotext", arguments << pdf << "-");
}

struct TWordBox {
    double Left = 0, Right = 0;
};

// Where the first word of that text stands on its page, in points.
TWordBox WordBox(const QString &pdf, const QString &word) {
    // With -bbox, pdftotext writes each word as an element with its box; only xMin, xMax and the
    // text are captured, and the first word equal to the given one is taken.
    static const QRegularExpression box(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" "
                                                       "xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    for (auto m = box.globalMatch(RunTool("pdftotext", {"-bbox", pdf, "-"})); m.hasNext();) {
        const auto match = m.next();
        if (match.captured(3) == word)
            return {match.captured(1).toDouble(), match.captured(2).toDouble()};
    }
    ADD_FAILURE() << "no word " << word.toStdString();
    return {};
}

// Every word of the first page with where it stands, in points, in reading order.
struct TPlacedWord {
    QString Text;
    double Left = 0, Right = 0, Top = 0;
};

// Only page 1 is read; Top is the word's yMin, so words on one printed row have about the same
// Top.
QList<TPlacedWord> PlacedWords(const QString &pdf) {
    static const QRegularExpression box(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                       "xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    QList<TPlacedWord> words;
    for (auto m = box.globalMatch(RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
         m.hasNext();) {
        const auto match = m.next();
        words.append({match.captured(4), match.captured(1).toDouble(), match.captured(3).toDouble(),
                      match.captured(2).toDouble()});
    }
    return words;
}

// MultilineOption makes ^ match at the start of every line of the extracted text.
bool HasLine(const QString &text, const QString &pattern) {
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
}

// Pixels clearly coloured (not grey) on the first page.
int ColouredPixels(const QString &pdf, const QString &prefix) {
    // Page 1 rendered at 60 dpi into prefix.png; -singlefile keeps a page number out of the file
    // name.
    RunTool("pdftoppm", {"-png", "-r", "60", "-singlefile", "-f", "1", "-l", "1", pdf, prefix});
    const QImage page(prefix + ".png");
    EXPECT_FALSE(page.isNull());
    int coloured = 0;
    // Saturation runs from 0 to 255 and greys have none, so only pixels above 80 are counted.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (QColor(page.pixel(x, y)).hsvSaturation() > 80)
                ++coloured;
    return coloured;
}

QStringList Rows(int count) {
    QStringList lines = {QString::fromUtf8("začátek")};
    for (int n = 1; n <= count; ++n)
        lines << QStringLiteral("  napiš('row %1');").arg(n, 3, 10, QLatin1Char('0'));
    lines << QStringLiteral("konec");
    return lines;
}

// Words(80) gives "w01" to "w80", three characters each.
QStringList Words(int count) {
    QStringList words;
    for (int n = 1; n <= count; ++n)
        words << QStringLiteral("w%1").arg(n, 2, 10, QLatin1Char('0'));
    return words;
}

// Rules is declared before Print, so it is built before Print, which takes its address.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // The lines and caption go into the document first; TakeOver comes last so the print component
    // gets them as just set.
    void Prepare(const QStringList &lines, const QString &caption = QStringLiteral("listing.vlm")) {
        Doc.SetLines(lines);
        Doc.SetCaption(caption);
        Print.TakeOver(Doc);
    }

    // PDF output on A4 into the named file; a test may change the page size after this call.
    void PrintTo(QPrinter *printer, const QString &pdf) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setOutputFileName(pdf);
    }

    // The path is returned whether or not Print succeeded; the EXPECT records a failure.
    QString PrintPdf(const QStringList &lines, const QString &name = QStringLiteral("out")) {
        Prepare(lines);
        const QString pdf = Dir.filePath(name + ".pdf");
        PrintTo(Print.Printer(), pdf);
        EXPECT_TRUE(Print.Print());
        return pdf;
    }

    QTemporaryDir Dir;
    TSyntaxRules Rules{TSyntaxRules::rkPrint};
    TEditorPrint Print{&Rules};
    TfrmEditor Doc;
};

// ---- The listing on paper ------------------------------------------------------------------

TEST_F(PrintTest, ListingCarriesTheTextWithLineNumbersAtTheStartOfEachLineOrWithout) {
    // With numbers each printed line starts with its number; the indent of "  x := 42;" falls into
    // the \s+ after 3.
    REQUIRE_POPPLER();
    const QStringList lines = {"{ suma }", QString::fromUtf8("začátek"), "  x := 42;", "konec"};
    const QString numbered = PrintPdf(lines, "numbered");
    EXPECT_EQ(PageCount(numbered), 1);
    const QString text = PdfText(numbered);
    EXPECT_TRUE(HasLine(text, "^\\s*1\\s+\\{ suma \\}")) << text.toStdString();
    EXPECT_TRUE(HasLine(text, QString::fromUtf8("^\\s*2\\s+začátek"))) << text.toStdString();
    EXPECT_TRUE(HasLine(text, "^\\s*3\\s+x := 42;")) << text.toStdString();
    EXPECT_TRUE(HasLine(text, "^\\s*4\\s+konec")) << text.toStdString();

    Print.SetLineNumbers(false);
    const QString plain = PdfText(PrintPdf(lines, "plain"));
    EXPECT_TRUE(HasLine(plain, "^\\s*konec")) << plain.toStdString();
    EXPECT_TRUE(HasLine(plain, "^\\s*x := 42;")) << plain.toStdString();
    // Without numbers no printed line starts with a digit.
    EXPECT_FALSE(HasLine(plain, "^\\s*\\d")) << plain.toStdString();
}

TEST_F(PrintTest, LongDocumentRunsOnOverPagesInOrder) {
    REQUIRE_POPPLER();
    // 150 rows make 152 lines, more than one page holds.
    const QString pdf = PrintPdf(Rows(150));
    const int pages = PageCount(pdf);
    ASSERT_GE(pages, 2);
    const QString first = PdfText(pdf, 1, 1), last = PdfText(pdf, pages, pages);
    EXPECT_TRUE(first.contains("row 001"));
    EXPECT_FALSE(first.contains("row 150"));
    EXPECT_TRUE(last.contains("row 150"));
    EXPECT_TRUE(HasLine(last, "^\\s*152\\s+konec")) << last.toStdString();
    // Every line is printed once.
    const QString all = PdfText(pdf);
    for (int n = 1; n <= 150; ++n)
        EXPECT_EQ(all.count(QStringLiteral("row %1").arg(n, 3, 10, QLatin1Char('0'))), 1) << n;
}

TEST_F(PrintTest, LongLineWrapsOrIsCutAsTheOptionSays) {
    REQUIRE_POPPLER();
    // 80 words of 3 letters: far wider than the page.
    const QStringList lines = {QString::fromUtf8("začátek"), Words(80).join(' '), "konec"};
    ASSERT_TRUE(Print.Wrap()); // long lines wrap from the start
    const QString wrapped = PdfText(PrintPdf(lines, "wrapped"));
    // Every word must appear somewhere, so wrapping drops nothing.
    for (const QString &word : Words(80))
        EXPECT_TRUE(wrapped.contains(word)) << word.toStdString();
    // Continued lines carry no number of their own: "konec" is line 3.
    EXPECT_TRUE(HasLine(wrapped, "^\\s*3\\s+konec")) << wrapped.toStdString();

    Print.SetWrap(false);
    const QString cut = PdfText(PrintPdf(lines, "cut"));
    EXPECT_TRUE(cut.contains("w01"));
    // Cut at the margin, the line keeps its start and loses its end, and the next line keeps its
    // number 3.
    EXPECT_FALSE(cut.contains("w80")) << cut.toStdString();
    EXPECT_TRUE(HasLine(cut, "^\\s*3\\s+konec")) << cut.toStdString();
}

// A wrapped line fills each printed row: it breaks only where its next word, with the blank
// after it, would cross the right margin, and nothing crosses it. Words of several widths on
// two page widths, so a break a column early, at a fixed column or at another width shows.
TEST_F(PrintTest, WrappedLinesBreakAtTheLastColumnThatFits) {
    REQUIRE_POPPLER();
    QStringList words;
    // Word n is "v", n and n % 5 letters x: "v1x", "v2xx", "v5", "v13xxx", so widths vary from 2
    // to 7 characters.
    for (int n = 1; n <= 80; ++n)
        words << QStringLiteral("v%1").arg(n) + QString(n % 5, QLatin1Char('x'));
    for (const QPageSize::PageSizeId size : {QPageSize::A4, QPageSize::A5}) {
        Prepare({QString::fromUtf8("začátek"), words.join(' '), "konec"});
        const QString pdf = Dir.filePath(QStringLiteral("fill%1.pdf").arg(int(size)));
        PrintTo(Print.Printer(), pdf);
        // Set after PrintTo, which always sets A4, so A5 takes effect in the second pass.
        Print.Printer()->setPageSize(QPageSize(size));
        ASSERT_TRUE(Print.Print());
        // The right edge of the printable area, in points as pdftotext reports positions.
        const QRectF page = Print.Printer()->pageLayout().paintRectPoints();
        const double limit = page.right();
        QList<TPlacedWord> placed;
        // Line numbers, "začátek" and "konec" are dropped, leaving the wrapped line's words in
        // reading order.
        for (const TPlacedWord &w : PlacedWords(pdf))
            if (words.contains(w.Text))
                placed.append(w);
        ASSERT_EQ(placed.size(), words.size()) << int(size);
        // "v1x" has three characters, so a third of its width is one column.
        const double column = (placed[0].Right - placed[0].Left) / 3; // "v1x"
        int rows = 1;
        for (int i = 0; i < placed.size(); ++i) {
            EXPECT_LE(placed[i].Right, limit + 0.5) << int(size) << ": " << placed[i].Text.toStdString();
            // A Top more than 1 point lower marks the next word as the start of a new row.
            if (i + 1 < placed.size() && placed[i + 1].Top > placed[i].Top + 1) {
                ++rows;
                // Where the row would have ended had the next word stayed: a blank, the word and
                // the blank after it. At Right 500, a column of 6 and next word "v12xx" that is
                // 500 + 6 + 30 + 6 = 542, which must pass the limit, or the break came too early.
                const double wanted = placed[i].Right + column + placed[i + 1].Text.size() * column + column;
                EXPECT_GT(wanted, limit - 0.5)
                    << int(size) << ": the row ends at " << placed[i].Text.toStdString() << " ("
                    << placed[i].Right << " of " << limit << ")";
            }
        }
        // At least three rows on each page size, so more than one break is checked.
        EXPECT_GE(rows, 3) << int(size);
    }
}

TEST_F(PrintTest, TheCaptionIsTheTitleAndTheDocumentsTabWidthIsKept) {
    REQUIRE_POPPLER();
    const QStringList lines = {QString::fromUtf8("začátek"), "\tx := 1;", "konec"};
    // No document has been taken over yet, so the title is empty.
    EXPECT_EQ(Print.Title(), QString());
    for (int tabWidth : {2, 8}) {
        SCOPED_TRACE(tabWidth);
        // The tab width is set on the document's editor before Prepare, so the print copy takes it
        // over.
        Doc.sedEditor->setTabWidth(tabWidth);
        Prepare(lines, QString::fromUtf8("součet.vlm"));
        EXPECT_EQ(Print.Title(), QString::fromUtf8("součet.vlm"));
        const QString pdf = Dir.filePath(QStringLiteral("tab%1.pdf").arg(tabWidth));
        PrintTo(Print.Printer(), pdf);
        ASSERT_TRUE(Print.Print());
        EXPECT_EQ(PdfInfo(pdf, "Title"), QString::fromUtf8("součet.vlm"));
        // "x" stands the tab's width of characters right of where "konec" starts.
        const TWordBox x = WordBox(pdf, "x"), konec = WordBox(pdf, "konec");
        // "konec" has five letters, so a fifth of its width is one character.
        const double charWidth = (konec.Right - konec.Left) / 5;
        ASSERT_GT(charWidth, 0);
        // At tab width 8 and 6 points a character, x stands 48 points, 8 characters, right of
        // where "konec" starts.
        EXPECT_NEAR((x.Left - konec.Left) / charWidth, tabWidth, 0.1);
    }
}

TEST_F(PrintTest, HighlightingGivesKeywordsTheirBoldFontAndColourOnlyWithColourPrinting) {
    REQUIRE_POPPLER();
    const QStringList lines = {QString::fromUtf8("začátek"), "  { comment }", "  napiš('text', 42);",
                               "konec"};
    // Highlight and Colored are the options set; Bold and Coloured are what the PDF must show.
    struct TCase {
        const char *Name;
        bool Highlight, Colored;
        bool Bold, Coloured;
    };
    // With highlighting off nothing is bold or coloured, whatever the colour option says.
    const TCase cases[] = {{"plain", false, false, false, false},
                           {"highlighted", true, false, true, false},
                           {"colour", true, true, true, true},
                           {"colour-off-highlighting", false, true, false, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Print.SetHighlight(c.Highlight);
        Print.SetColored(c.Colored);
        const QString pdf = PrintPdf(lines, c.Name);
        // Boldness is read from the font names pdffonts lists.
        EXPECT_EQ(RunTool("pdffonts", {pdf}).contains("Bold"), c.Bold);
        // More than 20 strongly coloured pixels on page 1 count as colour printing; black text and
        // white paper have no saturation.
        EXPECT_EQ(ColouredPixels(pdf, Dir.filePath(c.Name)) > 20, c.Coloured);
        // Whatever the options, the text itself is printed whole.
        EXPECT_TRUE(PdfText(pdf).contains("napiš('text', 42);"));
    }
}

TEST_F(PrintTest, AnEmptyDocumentIsOneEmptyPageAndAnUnwritableFileFails) {
    REQUIRE_POPPLER();
    // An empty list of lines still gives a PDF of one page with no text.
    const QString pdf = PrintPdf({});
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(PdfText(pdf).trimmed().isEmpty());

    Prepare({"konec"});
    // The folder does not exist, so the file cannot be written and Print reports failure.
    PrintTo(Print.Printer(), Dir.filePath("missing-folder/out.pdf"));
    EXPECT_FALSE(Print.Print());
}

TEST(PrintOptions, StartStatesAndTheCouplingOfHighlightingAndColour) {
    TSyntaxRules rules(TSyntaxRules::rkPrint);
    TEditorPrint print(&rules);
    // Defaults: highlighting on, colour off, numbers on, wrapping on, one copy, and margins of 25
    // mm except 15 mm on the right.
    EXPECT_TRUE(print.Highlight());
    EXPECT_FALSE(print.Colored());
    EXPECT_TRUE(print.LineNumbers());
    EXPECT_TRUE(print.Wrap());
    EXPECT_EQ(print.Printer()->copyCount(), 1);
    const QMarginsF margins = print.Printer()->pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margins.left(), 25, 0.1);
    EXPECT_NEAR(margins.right(), 15, 0.1);
    EXPECT_NEAR(margins.top(), 25, 0.1);
    EXPECT_NEAR(margins.bottom(), 25, 0.1);

    // Colours take effect only while both highlighting and colour are on; switching highlighting
    // off keeps the colour choice for when it comes back.
    print.SetColored(true);
    EXPECT_TRUE(print.ColorsInEffect());
    print.SetHighlight(false);
    EXPECT_FALSE(print.ColorsInEffect());
    EXPECT_TRUE(print.Colored()); // remembered
    print.SetHighlight(true);
    EXPECT_TRUE(print.ColorsInEffect());
    // With colour switched off, toggling highlighting does not bring colours back.
    print.SetColored(false);
    print.SetHighlight(false);
    print.SetHighlight(true);
    EXPECT_FALSE(print.ColorsInEffect());
}

// ---- The preview window --------------------------------------------------------------------

class PreviewTest : public PrintTest {
protected:
    // The message table is reloaded with the defaults and the prompter double installed, so the
    // preview's print dialogs and errors are counted in Prompts.
    void SetUp() override {
        PrintTest::SetUp();
        MessageTable().clear();
        LoadDefaultMessages();
        SetPrompter(&Prompts);
    }
    // The preview is destroyed while the prompter double is still installed; only then is the
    // prompter removed.
    void TearDown() override {
        Preview.reset();
        SetPrompter(nullptr);
    }

    // The preview is built on the fixture's Dialog and print component and shown; processing
    // events lets it lay out its pages before a test reads them.
    TfrmPrintPreview &Show(const QStringList &lines) {
        Prepare(lines);
        Preview = std::make_unique<TfrmPrintPreview>(&Dialog, &Print);
        Preview->show();
        QCoreApplication::processEvents();
        return *Preview;
    }

    // Which of first, prior, next, last are enabled, as "FPNL" with "-" for disabled.
    QString PageActions() {
        // UpdateActions runs first so the enabled states match the current page.
        Preview->UpdateActions();
        QString s;
        s += Preview->actFirst->isEnabled() ? 'F' : '-';
        s += Preview->actPrior->isEnabled() ? 'P' : '-';
        s += Preview->acrNext->isEnabled() ? 'N' : '-';
        s += Preview->actLast->isEnabled() ? 'L' : '-';
        return s;
    }

    QString PagePanel() const { return Preview->pnlPage->text(); }
    QPrintPreviewWidget::ZoomMode Zoom() const { return Preview->sepPrintPreview->zoomMode(); }

    TPrompterDouble Prompts;
    // Built on the printer of Print, which the base fixture constructs before this member.
    QPrintDialog Dialog{Print.Printer()};
    std::unique_ptr<TfrmPrintPreview> Preview;
};

// StartingLines fits on one page, so no page action is enabled; triggering each anyway leaves the
// panel at "1 / 1".
TEST_F(PreviewTest, OnePageShowsOneOfOneAndNoPageAction) {
    TfrmPrintPreview &preview = Show(TfrmEditor::StartingLines());
    EXPECT_EQ(preview.sepPrintPreview->pageCount(), 1);
    EXPECT_EQ(PagePanel(), "1 / 1");
    EXPECT_EQ(PageActions(), "----");
    for (QAction *action : {preview.actFirst, preview.actPrior, preview.acrNext, preview.actLast}) {
        action->trigger();
        EXPECT_EQ(PagePanel(), "1 / 1");
    }
}

TEST_F(PreviewTest, PageActionsWalkManyPagesAndFollowTheirRules) {
    TfrmPrintPreview &preview = Show(Rows(200));
    const int pages = preview.sepPrintPreview->pageCount();
    ASSERT_GE(pages, 3);
    const QString last = QString::number(pages);
    EXPECT_EQ(PagePanel(), "1 / " + last);
    EXPECT_EQ(PageActions(), "--NL");

    struct TStep {
        QAction *Action;
        int Page;
        const char *Enabled;
    };
    // Each step starts from the page the previous one reached; the last presses Next on the last
    // page, which stays there.
    const TStep steps[] = {{preview.acrNext, 2, "FPNL"},          {preview.actLast, pages, "FP--"},
                           {preview.actPrior, pages - 1, "FPNL"}, {preview.actFirst, 1, "--NL"},
                           {preview.actLast, pages, "FP--"},      {preview.acrNext, pages, "FP--"}};
    for (const TStep &step : steps) {
        step.Action->trigger();
        EXPECT_EQ(preview.sepPrintPreview->currentPage(), step.Page)
            << step.Action->objectName().toStdString();
        EXPECT_EQ(PagePanel(), QStringLiteral("%1 / %2").arg(step.Page).arg(pages));
        EXPECT_EQ(PageActions(), step.Enabled) << step.Action->objectName().toStdString();
    }
}

// actZoom and actWholePage both toggle between the whole page and the page width, while
// actPageWidth always gives the page width.
TEST_F(PreviewTest, ZoomToggleSwitchesWholePageAndPageWidthAndScalesAreUserScales) {
    TfrmPrintPreview &preview = Show(Rows(10));
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitInView);
    preview.actZoom->trigger();
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitToWidth);
    preview.actZoom->trigger();
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitInView);
    // The whole-page entry is the same toggle.
    preview.actWholePage->trigger();
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitToWidth);
    preview.actWholePage->trigger();
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitInView);

    // Six fixed scales, each labelled with its percent and giving a custom zoom of that factor.
    ASSERT_EQ(preview.ScaleActions.size(), 6);
    const int percent[] = {30, 50, 75, 100, 150, 200};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(preview.ScaleActions[i]->text(), QStringLiteral("%1%").arg(percent[i]));
        preview.ScaleActions[i]->trigger();
        EXPECT_EQ(Zoom(), QPrintPreviewWidget::CustomZoom);
        EXPECT_DOUBLE_EQ(preview.sepPrintPreview->zoomFactor(), percent[i] / 100.0);
    }
    // After 150%, the toggle gives the whole page.
    preview.ScaleActions[4]->trigger();
    preview.actZoom->trigger();
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitInView);
    preview.actPageWidth->trigger();
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitToWidth);
    preview.actPageWidth->trigger();
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitToWidth);
    preview.actZoom->trigger();
    EXPECT_EQ(Zoom(), QPrintPreviewWidget::FitInView);
}

// paintRequested is counted to show that each option change renews the preview once.
TEST_F(PreviewTest, OptionsTickRenewThePreviewAndColourFollowsHighlighting) {
    TfrmPrintPreview &preview = Show(Rows(3));
    int renewals = 0;
    QObject::connect(preview.sepPrintPreview, &QPrintPreviewWidget::paintRequested, [&] { ++renewals; });
    EXPECT_TRUE(preview.actHighLight->isChecked());
    EXPECT_FALSE(preview.actColored->isChecked());
    EXPECT_TRUE(preview.actColored->isEnabled());
    EXPECT_TRUE(preview.actNumbers->isChecked());

    // Colour is ticked while highlighting is on, so colours take effect.
    preview.actColored->trigger();
    EXPECT_TRUE(Print.ColorsInEffect());
    EXPECT_TRUE(preview.actColored->isChecked());
    EXPECT_EQ(renewals, 1);

    // Switching highlighting off takes colours out of effect and disables the colour entry.
    preview.actHighLight->trigger();
    EXPECT_FALSE(Print.Highlight());
    EXPECT_FALSE(Print.ColorsInEffect());
    EXPECT_FALSE(preview.actHighLight->isChecked());
    EXPECT_FALSE(preview.actColored->isEnabled());
    EXPECT_EQ(renewals, 2);

    preview.actHighLight->trigger();
    EXPECT_TRUE(preview.actColored->isEnabled());
    EXPECT_TRUE(preview.actColored->isChecked()); // its former state is back
    EXPECT_TRUE(Print.ColorsInEffect());

    preview.actNumbers->trigger();
    EXPECT_FALSE(Print.LineNumbers());
    EXPECT_FALSE(preview.actNumbers->isChecked());
    // Four renewals: colour, highlighting off, highlighting on and numbers, once each.
    EXPECT_EQ(renewals, 4);
}

TEST_F(PreviewTest, OptionsStayInForceForTheNextPreviewAndPrint) {
    REQUIRE_POPPLER();
    // Numbers are switched off in one preview, which is then destroyed; the next preview and a
    // plain print both go without them, since all use the fixture's one print component.
    Show(TfrmEditor::StartingLines()).actNumbers->trigger();
    Preview.reset();
    TfrmPrintPreview &next = Show(TfrmEditor::StartingLines());
    EXPECT_FALSE(next.actNumbers->isChecked());
    const QString text = PdfText(PrintPdf(TfrmEditor::StartingLines()));
    EXPECT_TRUE(HasLine(text, "^\\s*konec")) << text.toStdString();
    EXPECT_FALSE(HasLine(text, "^\\s*\\d")) << text.toStdString();
}

TEST_F(PreviewTest, PrintAsksThePrintDialogAndPrintsEveryPage) {
    REQUIRE_POPPLER();
    TfrmPrintPreview &preview = Show(Rows(150));
    // The preview's page count, to compare the printed file with.
    const int pages = preview.sepPrintPreview->pageCount();
    preview.actPrint->trigger(); // cancelled
    EXPECT_EQ(Prompts.PrintDialogs, 1);

    const QString pdf = Dir.filePath("preview.pdf");
    Prompts.OnChoosePrinter = [&](QPrintDialog *dialog) {
        EXPECT_EQ(dialog, &Dialog);
        PrintTo(dialog->printer(), pdf);
        // A range left over from an earlier job does not cut the listing short.
        dialog->printer()->setFromTo(2, 2);
        return true;
    };
    // The preview moves to page 2 and the printer's range is 2 to 2, yet every page must be
    // printed.
    preview.acrNext->trigger();
    preview.actPrint->trigger();
    EXPECT_EQ(Prompts.PrintDialogs, 2);
    EXPECT_EQ(PageCount(pdf), pages);
    EXPECT_TRUE(PdfText(pdf).contains("row 150"));
    EXPECT_TRUE(Prompts.Errors.isEmpty());

    // A file that cannot be written is reported.
    Prompts.OnChoosePrinter = [&](QPrintDialog *dialog) {
        PrintTo(dialog->printer(), Dir.filePath("missing-folder/x.pdf"));
        return true;
    };
    // The failure reaches the prompter as the "PrintFailure" text from the message table.
    preview.actPrint->trigger();
    ASSERT_EQ(Prompts.Errors.size(), 1);
    EXPECT_EQ(Prompts.Errors.first(), GetMessageText("PrintFailure"));
}

TEST_F(PreviewTest, F1AsksForTheHelpTopicOfThePreviewAndCloseCloses) {
    // Triggering help emits HelpRequested with the preview's topic and leaves the window open; the
    // close action hides it.
    TfrmPrintPreview &preview = Show(Rows(3));
    EXPECT_EQ(preview.actHelp->shortcut(), QKeySequence(Qt::Key_F1));
    QStringList topics;
    QObject::connect(&preview, &TfrmPrintPreview::HelpRequested,
                     [&](const QString &topic) { topics << topic; });
    preview.actHelp->trigger();
    EXPECT_EQ(topics, QStringList{"3-7"});
    EXPECT_TRUE(preview.isVisible());
    preview.actClose->trigger();
    EXPECT_FALSE(preview.isVisible());
}

// ---- The main window's commands -----------------------------------------------------------

class MainWindowPrintTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        ASSERT_TRUE(Dir.isValid());
        // The shipped language files, so the windows the commands open are translated.
        W->SetProgramDir(QString::fromUtf8(VELMORA_SOURCE_DIR));
        // A short listing of three lines for the print commands to work on.
        Doc->SetLines({QString::fromUtf8("začátek"), "  napiš('ahoj');", "konec"});
    }

    // Runs `look` on the modal window that `open` opens, then closes that window.
    template <class TWindow>
    bool WithModal(const std::function<void()> &open, const std::function<void(TWindow &)> &look) {
        // The zero-delay timer is queued before open() runs; when open() shows a modal window and
        // runs its loop, the timer fires inside that loop, runs look on the active modal widget
        // and closes it, so open() returns. seen stays false if no modal window of that type is
        // active when the timer fires.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (auto *window = qobject_cast<TWindow *>(QApplication::activeModalWidget())) {
                seen = true;
                look(*window);
                window->close();
            }
        });
        open();
        return seen;
    }
    template <class TWindow> bool WithModal(QAction *action, const std::function<void(TWindow &)> &look) {
        // ASSERT_TRUE inside the lambda returns only from the lambda on failure; the failure is
        // still recorded.
        return WithModal<TWindow>([&] { ASSERT_TRUE(Trigger(action)); }, look);
    }

    QTemporaryDir Dir;
};

TEST_F(MainWindowPrintTest, PreviewShowsTheActiveDocumentTranslatedAndIsFreedAfterwards) {
    // Numbers are off beforehand, so the preview's unticked entry shows it reads the main window's
    // component.
    W->PrintComponent().SetLineNumbers(false);
    EXPECT_EQ(W->Action("actPreview")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    ASSERT_TRUE(WithModal<TfrmPrintPreview>(W->Action("actPreview"), [&](TfrmPrintPreview &preview) {
        EXPECT_EQ(preview.windowTitle(), "Print preview");
        EXPECT_EQ(preview.actFirst->text(), "First page");
        EXPECT_EQ(preview.actClose->statusTip(), "Close the print preview");
        EXPECT_EQ(preview.pnlPage->text(), "1 / 1");
        EXPECT_EQ(preview.size(), QSize(800, 600));
        EXPECT_FALSE(preview.actNumbers->isChecked()); // the main window's component
        preview.actNumbers->trigger();
    }));
    // No preview is left as a child of the main window once it has closed.
    EXPECT_TRUE(W->findChildren<TfrmPrintPreview *>().isEmpty());
    EXPECT_TRUE(W->PrintComponent().LineNumbers()); // switched in the preview, kept
    // The print copy holds the active document's text, with its caption as title.
    EXPECT_EQ(W->PrintComponent().PrintEditor()->text(), Doc->sedEditor->text());
    EXPECT_EQ(W->PrintComponent().Title(), Doc->Caption());
}

TEST_F(MainWindowPrintTest, CtrlWOpensThePreviewFromTheEditorWithSeveralDocuments) {
    // Each document window brings a close entry of its own that would claim Ctrl+W too.
    W->ShowEditor(W->NewEditor());
    W->activateWindow();
    W->ActiveEditor()->sedEditor->setFocus();
    QCoreApplication::processEvents();
    UpdateActions();
    ASSERT_TRUE(WithModal<TfrmPrintPreview>(
        [&] {
            // qt_sendShortcutOverrideEvent runs the shortcut map for the focused editor and
            // returns whether a shortcut took Ctrl+W; the preview must open from within that call.
            EXPECT_TRUE(qt_sendShortcutOverrideEvent(W->ActiveEditor()->sedEditor, 0, Qt::Key_W,
                                                     Qt::ControlModifier, "w"));
        },
        [](TfrmPrintPreview &) {}));
    EXPECT_EQ(W->Editors().size(), 2); // no document was closed instead
}

TEST_F(MainWindowPrintTest, PrintGoesThroughThePrintDialogToAPdfFile) {
    REQUIRE_POPPLER();
    const QString pdf = Dir.filePath("main.pdf");
    ASSERT_TRUE(Trigger(W->Action("actPrint"))); // cancelled: nothing printed
    EXPECT_EQ(Prompts.PrintDialogs, 1);
    // The cancelled dialog leaves no file behind.
    EXPECT_FALSE(QFile::exists(pdf));

    Prompts.OnChoosePrinter = [&](QPrintDialog *dialog) {
        // The main window's own print dialog is the one used.
        EXPECT_EQ(dialog, W->PrintDialog());
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actPrint")));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(HasLine(PdfText(pdf), "^\\s*2\\s+napiš\\('ahoj'\\);")) << PdfText(pdf).toStdString();
    EXPECT_EQ(PdfInfo(pdf, "Title"), Doc->Caption());
    EXPECT_TRUE(Prompts.Errors.isEmpty());

    // A file that cannot be written: the user hears of it.
    Prompts.OnChoosePrinter = [&](QPrintDialog *dialog) {
        // The dialog's printer keeps the PDF format from the previous choice; only the file name
        // moves into a folder that does not exist.
        dialog->printer()->setOutputFileName(Dir.filePath("missing-folder/main.pdf"));
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actPrint")));
    EXPECT_EQ(Prompts.Errors, QStringList{GetMessageText("PrintFailure")});
}

TEST_F(MainWindowPrintTest, AboutShowsTheVersionTranslated) {
    // The About window opens modal with a translated title, the version text built from
    // VELMORA_VERSION, and focus on its OK button; afterwards it is not left as a child of the
    // main window.
    ASSERT_TRUE(WithModal<TfrmAbout>(W->Action("actAbout"), [&](TfrmAbout &about) {
        EXPECT_EQ(about.windowTitle(), "About...");
        EXPECT_EQ(about.lblVersion->text(), TfrmAbout::VersionText(VELMORA_VERSION));
        EXPECT_EQ(about.focusWidget(), static_cast<QWidget *>(about.btnOK));
    }));
    EXPECT_TRUE(W->findChildren<TfrmAbout *>().isEmpty());
}

} // namespace
