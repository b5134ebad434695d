// The run report: the data taken from a history, the document built part by part with a
// text cursor (never from markup, so nothing the algorithm wrote is read as markup), and the
// pages drawn with the file's name, the date and the page number around the document's own
// page-sized slices.
#include "unt_RunReport.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

#include "unt_CoreText.h"
#include "unt_UserMessage.h"
#include "vlm_Encoding.h"
#include "vlm_Utils.h"

namespace {

// Builds the name a change refers to, with its coordinates in brackets when it has any: name A
// with coordinates {3, 4} gives "A[3, 4]", and a plain variable gives its bare name.
QString Target(const THistoryChange &c) {
    QString text = FromCore(c.Name);
    if (c.Coords.empty())
        return text;
    QStringList coords;
    for (int32_t coordinate : c.Coords)
        coords << QString::number(coordinate);
    return text + '[' + coords.join(QStringLiteral(", ")) + ']';
}

// ---- Building the document ---------------------------------------------------------------

class TBuilder {
public:
    // Opens one edit block that the destructor closes, so a builder must go out of scope before
    // its document is laid out or printed. Code cells use the system's fixed-width font at 9
    // points; bold is the plain format with a heavier weight.
    explicit TBuilder(QTextDocument &doc) : FDoc(doc), FCursor(&doc) {
        FMono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        FMono.setPointSizeF(9);
        FPlain.setFont(FDoc.defaultFont());
        FBold = FPlain;
        FBold.setFontWeight(QFont::Bold);
        FCode.setFont(FMono);
        FCursor.beginEditBlock();
    }
    ~TBuilder() { FCursor.endEditBlock(); }

    // The report's title, 14-point bold with a small gap below.
    void Title(const QString &text) {
        QTextCharFormat f = FBold;
        f.setFontPointSize(14);
        QTextBlockFormat b;
        b.setBottomMargin(6);
        Block(b, f);
        FCursor.insertText(text, f);
    }

    // A part's heading, 12-point bold; the 14-point gap above keeps it apart from the part before.
    void Heading(const QString &text) {
        QTextCharFormat f = FBold;
        f.setFontPointSize(12);
        QTextBlockFormat b;
        b.setTopMargin(14);
        b.setBottomMargin(4);
        Block(b, f);
        FCursor.insertText(text, f);
    }

    // An empty text gives an empty line, which AddTrace uses to keep its tables apart.
    void Paragraph(const QString &text) {
        Block(QTextBlockFormat(), FPlain);
        FCursor.insertText(text, FPlain);
    }

    // A table of plain cells; `header` repeats its first row on every page it spans.
    void Table(const QList<QStringList> &rows, bool header, bool borders, const QList<int> &rightAligned,
               const QList<int> &codeColumns, bool fullWidth) {
        // No rows means no table at all. The first row sets the column count; shorter rows leave
        // their last cells empty, and longer rows are cut to that count.
        if (rows.isEmpty())
            return;
        const int columns = int(rows.first().size());
        QTextTableFormat format;
        format.setHeaderRowCount(header ? 1 : 0);
        format.setBorder(borders ? 0.5 : 0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QBrush(Qt::black));
        format.setBorderCollapse(true);
        format.setCellPadding(borders ? 3 : 1);
        format.setCellSpacing(0);
        if (fullWidth)
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // The table goes at the document's end, after whatever block the cursor left there.
        FCursor.movePosition(QTextCursor::End);
        QTextTable *table = FCursor.insertTable(int(rows.size()), columns, format);
        // Thin rules or none: a right-aligned number beside a left-aligned value needs room at
        // the cells' sides to stay apart.
        QTextTableCellFormat sides;
        sides.setLeftPadding(borders ? 8 : 4);
        sides.setRightPadding(borders ? 8 : 4);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < columns && c < rows[r].size(); ++c) {
                // Every cell gets the side padding, empty ones too, so the columns keep one width
                // rule.
                table->cellAt(r, c).setFormat(sides);
                // An empty cell is left without text, so it takes no block or character format.
                if (rows[r][c].isEmpty())
                    continue;
                QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
                QTextBlockFormat b;
                b.setAlignment(rightAligned.contains(c) ? Qt::AlignRight : Qt::AlignLeft);
                cell.setBlockFormat(b);
                // The header row is bold even in a code column; otherwise a code column is
                // monospaced and the rest is plain.
                const QTextCharFormat &f = header && r == 0          ? FBold
                                           : codeColumns.contains(c) ? FCode
                                                                     : FPlain;
                cell.insertText(rows[r][c], f);
            }
        // Back to the end, past the table, so the next Block starts below it.
        FCursor.movePosition(QTextCursor::End);
    }

private:
    // The next block: the empty one the cursor stands in (the first one, or the one after a
    // table), else a new one.
    void Block(const QTextBlockFormat &b, const QTextCharFormat &f) {
        // A block of length 1 holds only its separator and is empty. That is the document's first
        // block, or the one after a table, and it is reused so that no blank line opens the
        // document or follows a table.
        FCursor.movePosition(QTextCursor::End);
        if (FCursor.block().length() <= 1) {
            FCursor.setBlockFormat(b);
            FCursor.setBlockCharFormat(f);
        } else {
            FCursor.insertBlock(b, f);
        }
    }

    QTextDocument &FDoc;
    QTextCursor FCursor;
    QFont FMono;
    QTextCharFormat FPlain, FBold, FCode;
};

// Pads each tab to the next multiple of `width`, counted from the text built so far. With width 4,
// "ab\tc" gets two blanks ("ab  c"), and a tab at column 4 gets four; `width` must be above 0.
QString ExpandTabs(const QString &line, int width) {
    if (!line.contains('\t'))
        return line;
    QString out;
    for (QChar ch : line) {
        if (ch == '\t')
            out += QString(width - out.size() % width, ' ');
        else
            out += ch;
    }
    return out;
}

void AddSource(TBuilder &b, const TRunReport &r) {
    b.Heading(UserMessage("ReportAlgorithm"));
    QList<QStringList> rows;
    // A tab width of 0 or below becomes 1, which ExpandTabs needs.
    const int tab = std::max(1, r.TabWidth);
    for (int i = 0; i < r.Source.size(); ++i)
        rows.append({QString::number(i + 1), ExpandTabs(r.Source[i], tab)});
    // Numbers right-aligned, both columns monospaced, no rules, only as wide as the longest line.
    b.Table(rows, false, false, {0}, {0, 1}, false);
}

void AddInputs(TBuilder &b, const TRunReport &r) {
    b.Heading(UserMessage("ReportInputs"));
    // An unrecorded run and a recorded run without reads give different sentences.
    if (!r.Recorded) {
        b.Paragraph(UserMessage("ReportNotRecorded"));
        return;
    }
    if (r.Inputs.isEmpty()) {
        b.Paragraph(UserMessage("ReportNoInputs"));
        return;
    }
    QList<QStringList> rows;
    for (const auto &[what, value] : r.Inputs)
        rows.append({what, value});
    b.Table(rows, false, true, {}, {1}, false);
}

void AddOutput(TBuilder &b, const TRunReport &r) {
    b.Heading(UserMessage("ReportOutput"));
    if (r.Output.isEmpty()) {
        b.Paragraph(UserMessage("ReportNoOutput"));
        return;
    }
    // At most ReportMaxOutputLines rows: 2500 lines print as 2000, followed by the note naming
    // 2000 of 2500.
    const int shown = std::min<int>(int(r.Output.size()), ReportMaxOutputLines);
    QList<QStringList> rows;
    for (int i = 0; i < shown; ++i)
        rows.append({r.Output[i]});
    b.Table(rows, false, false, {}, {0}, false);
    if (shown < r.Output.size())
        b.Paragraph(UserMessage("ReportOutputCut", {shown, int(r.Output.size())}));
}

void AddTrace(TBuilder &b, const TRunReport &r) {
    b.Heading(UserMessage("ReportTrace"));
    if (!r.Recorded) {
        b.Paragraph(UserMessage("ReportNotRecorded"));
        return;
    }
    const TTraceTable &t = r.Trace;
    if (t.Rows.empty()) {
        b.Paragraph(UserMessage("ReportNoChanges"));
    } else {
        // Printed rows are capped by both the held table and ReportMaxTraceRows; the total takes
        // the larger of the counted rows and the held ones, so the note can name the whole run.
        const int rowCount = std::min<int>(int(t.Rows.size()), ReportMaxTraceRows);
        const size_t totalRows = std::max(r.TraceRows, t.Rows.size());
        // Step and line, then the changed values in groups; each group a table of its own
        // whose rows are the steps that changed something in it.
        const int values = int(t.Columns.size()) - 2;
        // Rounds up: 19 value columns at 8 per table give (19+7)/8 = 3 groups, columns 2–9, 10–17
        // and 18–20. Without value columns there is still one group, of step and line alone.
        const int groups = std::max(1, (values + ReportColumnsPerTable - 1) / ReportColumnsPerTable);
        for (int g = 0; g < groups; ++g) {
            const int first = 2 + g * ReportColumnsPerTable;
            const int last = std::min(first + ReportColumnsPerTable, int(t.Columns.size()));
            QList<QStringList> rows;
            QStringList header = {FromCore(t.Columns[0]), FromCore(t.Columns[1])};
            for (int c = first; c < last; ++c)
                header << FromCore(t.Columns[c]);
            rows.append(header);
            for (int i = 0; i < rowCount; ++i) {
                const auto &cells = t.Rows[i];
                // With one group every step prints; with several, a step prints in a group only
                // when one of that group's cells is non-empty.
                bool any = groups == 1;
                QStringList row = {FromCore(cells[0]), FromCore(cells[1])};
                for (int c = first; c < last; ++c) {
                    row << FromCore(cells[c]);
                    any = any || !cells[c].empty();
                }
                if (any)
                    rows.append(row);
            }
            // Step and line right-aligned; the table spans the page only when the group has four
            // or more value columns.
            b.Table(rows, true, true, {0, 1}, {}, last - first >= 4);
            if (g + 1 < groups)
                b.Paragraph(QString());
        }
        if (size_t(rowCount) < totalRows)
            b.Paragraph(UserMessage("ReportTraceCut", {rowCount, QString::number(totalRows)}));
    }
    // The note on the history's bound prints whether or not any rows were found.
    if (r.TraceTruncated)
        b.Paragraph(UserMessage("ReportTraceTruncated", {QString::number(r.TraceLastStep)}));
}

void AddError(TBuilder &b, const TRunReport &r) {
    // A run without an error gets no heading; each line of the error becomes its own paragraph.
    if (r.Error.isEmpty())
        return;
    b.Heading(UserMessage("ReportError"));
    for (const QString &line : r.Error.split('\n'))
        b.Paragraph(line);
}

QString DateText(const QDateTime &when) {
    // The date in the default locale's short format.
    return QLocale().toString(when, QLocale::ShortFormat);
}

} // namespace

// ---- The data ------------------------------------------------------------------------------

void TakeHistory(TRunReport &report, const TRunHistory &history) {
    // Marks the report as recorded and clears earlier inputs; Trace, TraceRows and the step fields
    // are replaced below.
    report.Recorded = true;
    report.Inputs.clear();
    // Only the changes of the rows the report prints are kept: a long run's whole table
    // (a row per step, a column per element) would not fit in memory.
    const uint64_t last = history.LastRecordedStep();
    const size_t count = history.Count();
    // The history is read in blocks of 65536 changes, so it is never copied whole.
    constexpr size_t Block = 65536;
    std::vector<THistoryChange> kept;
    size_t rows = 0;
    uint64_t rowStep = 0;
    for (size_t from = 0; from < count; from += Block) {
        std::vector<THistoryChange> block = history.Changes(from, Block);
        for (THistoryChange &c : block) {
            // The break ends only this block; the next block is still read and its changes tested
            // the same way.
            if (c.Step > last)
                break; // a step cut short by the bound is left out whole
            // Reads become inputs and never trace rows, so they are not counted below.
            if (c.Kind == hkRead) {
                report.Inputs.append({Target(c), FromCore(ValueToText(c.Val))});
                continue;
            }
            // A row is counted each time the step differs from that of the change before it.
            if (c.Step != rowStep) {
                rowStep = c.Step;
                ++rows;
            }
            // Changes stay only for the first ReportMaxTraceRows rows; later ones are only
            // counted. Steps 1 to 1500 give rows = 1500 with steps 1 to 1000 kept.
            if (rows <= size_t(ReportMaxTraceRows))
                kept.push_back(std::move(c));
        }
    }
    // The column titles in the current language, in the core's encoding.
    TTraceWords words;
    words.Step = ToCore(UserMessage("ReportStep"));
    words.Line = ToCore(UserMessage("ReportLine"));
    words.Output = ToCore(UserMessage("ReportOutput"));
    report.Trace = DeskCheckRows(kept, {}, words);
    // The full row count, so AddTrace can tell how many rows it left out.
    report.TraceRows = rows;
    report.TraceTruncated = history.Truncated();
    report.TraceLastStep = last;
}

// ---- The document and the pages ------------------------------------------------------------

std::unique_ptr<QTextDocument> RunReportDocument(const TRunReport &report, QPaintDevice *device) {
    auto doc = std::make_unique<QTextDocument>();
    QFont base = QGuiApplication::font();
    base.setPointSizeF(10);
    doc->setDefaultFont(base);
    // No document margin, so each page-sized slice begins at the text's edge.
    doc->setDocumentMargin(0);
    {
        // One edit block: the layout follows once at its end, not after every cell (a table
        // is laid out anew whenever a cell changes).
        TBuilder b(*doc);
        b.Title(UserMessage("ReportTitle", {report.FileName}));
        AddSource(b, report);
        AddInputs(b, report);
        AddOutput(b, report);
        AddTrace(b, report);
        AddError(b, report);
    }
    // Fonts are measured at the device's resolution; without a device the document keeps its
    // default layout.
    if (device)
        doc->documentLayout()->setPaintDevice(device);
    return doc;
}

bool PrintRunReport(QPrinter &printer, const TRunReport &report) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter starts at the printable area's corner; its size is the page's.
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    QFont small = QGuiApplication::font();
    small.setPointSizeF(8);
    const QFontMetricsF metrics(small, &printer);
    // Two lines of the small font are kept at the top and at the bottom. A line height of 100
    // pixels leaves a body 400 pixels shorter than the area.
    const qreal band = metrics.height() * 2;
    const QRectF body(area.left(), area.top() + band, area.width(), area.height() - 2 * band);

    std::unique_ptr<QTextDocument> doc = RunReportDocument(report, &printer);
    // The page size splits the document into body-sized pages; an empty one still prints one page.
    doc->setPageSize(body.size());
    const int pages = std::max(1, doc->pageCount());
    const QString date = DateText(report.Printed);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        painter.save();
        painter.setFont(small);
        painter.setPen(Qt::black);
        // File name at the left and date at the right of the same line, with a rule 1.4 lines
        // down.
        const QRectF head(area.left(), area.top(), area.width(), metrics.height());
        painter.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, report.FileName);
        painter.drawText(head, Qt::AlignRight | Qt::AlignVCenter, date);
        const qreal rule = area.top() + metrics.height() * 1.4;
        painter.drawLine(QPointF(area.left(), rule), QPointF(area.right(), rule));
        const QRectF foot(area.left(), area.bottom() - metrics.height(), area.width(), metrics.height());
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter,
                         UserMessage("ReportPage", {page + 1, pages}));
        painter.restore();

        painter.save();
        // Shifts the document up so that page n's slice lands in the body. With a body height of
        // 3000, page index 1 draws document heights 3000–6000 at body.top().
        painter.translate(body.left(), body.top() - page * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // The layout is told the clip to draw only that slice, and the painter clips too, cutting
        // off any line that crosses a page edge.
        context.clip = QRectF(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(context.clip);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // A failing end, such as a file that could not be written, makes the whole print count as
    // failed.
    return painter.end();
}
