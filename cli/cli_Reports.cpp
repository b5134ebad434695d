// Each report has its own escaping: CSV quotes every field that needs it and neutralises cells
// a spreadsheet would take for a formula, HTML and XML escape the markup characters. Control
// characters are shown as signs in all three (Visible), so no output forges a line or a colour.

#include "cli_Reports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli_Diff.h"
#include "cli_SimilarityReport.h"
#include "cli_Text.h"
#include "vlm_Ini.h"
#include "vlm_Markup.h"
#include "vlm_Utils.h"

namespace {

// The reports' own texts, English and Czech.
enum TFrameText {
    ftGrading,
    ftSubmissions,
    ftCases,
    ftPoints,
    ftStudent,
    ftScore,
    ftFailedBy,
    ftNotGraded,
    ftReason,
    ftDoesNotCompile,
    ftInput,
    ftExpected,
    ftActual,
    ftSource,
    ftAllPassed,
    ftLegend,
    ftHidden,
    ftErrors,
    ftCount
};

// Indexed as [text][0 for English, 1 for Czech]. The rows must stay in the order of TFrameText,
// since ftCount sizes the array and each enumerator picks its row by position.
const char *const FrameTexts[ftCount][2] = {
    {"Grading", "Hodnocení"},
    {"submissions", "odevzdaných"},
    {"cases", "případů"},
    {"points", "bodů"},
    {"Submission", "Odevzdaný soubor"},
    {"Score", "Body"},
    {"Failed by", "Neprošlo"},
    {"Not graded", "Nehodnoceno"},
    {"Reason", "Důvod"},
    {"does not compile", "nelze přeložit"},
    {"Input", "Vstup"},
    {"Expected", "Očekáváno"},
    {"Actual", "Vypsáno"},
    {"Source", "Zdrojový text"},
    {"Every case passed.", "Prošly všechny případy."},
    {"Legend", "Legenda"},
    {"hidden", "skrytý"},
    {"Errors", "Chyby"},
};

struct TFrame {
    TReportLanguage Language;
    // Any language other than rlCzech falls back to the English column.
    std::string operator()(TFrameText t) const { return FrameTexts[t][Language == rlCzech ? 1 : 0]; }
};

// ---- texts shared by the reports --------------------------------------------------------------

// The first lines of `lines`, within ShownLines and ShownBytes; `more` tells what was left out.
std::vector<std::string> ShownPart(const std::vector<std::string> &lines, size_t linesInAll,
                                   size_t bytesInAll, std::string &more) {
    // Lines are taken until either limit is hit, and each line costs its length plus one for its
    // line feed. For example, 150 lines of 10 bytes keep 100 lines (1100 bytes). A first line of
    // 9000 bytes fails 0 + 9000 + 1 > 8192, so nothing is shown and the note reads "the first 0 of
    // 1 lines". The totals are passed separately, so they can exceed what `lines` holds.
    std::vector<std::string> shown;
    size_t bytes = 0;
    for (const std::string &line : lines) {
        if (shown.size() >= ShownLines || bytes + line.size() + 1 > ShownBytes)
            break;
        bytes += line.size() + 1;
        shown.push_back(line);
    }
    more.clear();
    if (shown.size() < linesInAll)
        more = "... the first " + std::to_string(shown.size()) + " of " + std::to_string(linesInAll) +
               " lines (" + std::to_string(bytesInAll) + " bytes in all)";
    return shown;
}

// Counts a line feed after every line, the same way ShownPart counts, so its totals agree with the
// cut.
size_t BytesOf(const std::vector<std::string> &lines) {
    size_t bytes = 0;
    for (const std::string &line : lines)
        bytes += line.size() + 1;
    return bytes;
}

std::string ShownText(const std::vector<std::string> &lines, size_t linesInAll, size_t bytesInAll) {
    std::string more, text;
    for (const std::string &line : ShownPart(lines, linesInAll, bytesInAll, more))
        text += Visible(line) + "\n";
    // The cut note, when there is one, follows as a line of its own after the shown lines.
    return more.empty() ? text : text + more + "\n";
}

std::string Percent(double score, double total) {
    // The value is floored before rounding, so nothing short of full marks shows as 100: 2.995 of
    // 3 gives 99.83 and shows "99". A total of zero counts as 100.
    return std::to_string(std::lround(std::floor(total > 0 ? score * 100 / total : 100)));
}

std::string CaseCell(const TSubmission &s, size_t c) {
    // A submission that does not compile gets the same text in every case column, and its Cases
    // are not read.
    if (!s.Compiled())
        return "does not compile";
    return VerdictText(s.Cases[c].Verdict);
}

// ---- CSV ------------------------------------------------------------------------------------

struct TCsv {
    char Separator;
    bool DecimalComma;

    std::string Field(const std::string &raw) const { return CsvField(raw, Separator); }
    // Used only where DecimalComma and the ';' separator come together (Spreadsheet), so "2.5"
    // becomes "2,5" and needs no quoting.
    std::string Number(double number) const {
        std::string text = PointsText(number);
        if (DecimalComma)
            std::replace(text.begin(), text.end(), '.', ',');
        return text;
    }
    std::string Row(const std::vector<std::string> &cells) const {
        std::string row;
        for (size_t i = 0; i < cells.size(); ++i)
            row += (i ? std::string(1, Separator) : "") + cells[i];
        // Rows end with CR LF.
        return row + "\r\n";
    }
};

// ---- HTML -----------------------------------------------------------------------------------

// Escaped, with control characters as signs (XML 1.0 cannot carry them even escaped).
std::string Html(const std::string &text) {
    return MarkupEscaped(Visible(text, lfKept));
}

// A line with its blanks made visible: a space as a middle dot, a tab as an arrow, and the end
// of the line as a sign; so a double space or a blank at the end can be seen.
std::string HtmlBlanksShown(const std::string &line) {
    std::string out;
    for (char c : Visible(line)) {
        if (c == ' ')
            out += "<span class=\"ws\">\xC2\xB7</span>";
        else if (c == '\t')
            out += "<span class=\"ws\">\xE2\x86\x92</span>";
        else
            out += MarkupEscaped(std::string(1, c));
    }
    return out + "<span class=\"eol\">\xE2\x86\xB5</span>";
}

struct TVerdictSign {
    const char *Sign;
    const char *Class;
};

// Each class names a rule in HtmlStyle (td.ok, td.wrong, td.time, and so on). A value that no case
// matches gets "?" with the error colours.
TVerdictSign Sign(TCaseVerdict v) {
    switch (v) {
    case cvPassed:
        return {"\xE2\x9C\x93", "ok"}; // ✓
    case cvWrongOutput:
        return {"\xE2\x9C\x97", "wrong"}; // ✗
    case cvTimeLimit:
        return {"\xE2\x88\x9E", "time"}; // ∞
    case cvWaitsForInput:
        return {"\xE2\x8C\xA8", "input"}; // ⌨
    case cvRunError:
        return {"!", "error"};
    case cvEndedEarly:
        return {"\xE2\x96\xA0", "error"}; // ■
    case cvCrashed:
        return {"\xE2\x9A\xA1", "crash"}; // ⚡
    case cvOutputLimit:
        return {"\xE2\x89\xAB", "crash"}; // ≫
    }
    return {"?", "error"};
}

// Shown in every matrix cell of a submission that does not compile, and in the legend.
const char *const CompileSign = "\xE2\x88\x85"; // ∅

// Inlined in the page, so the report needs no other file. The td classes match Sign, the tr
// classes match the diff row kinds, and the print rules keep cell colours on paper.
const char *const HtmlStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #bbb;padding:.25em .5em;text-align:left;vertical-align:top}"
    "th{background:#eee}"
    "table.matrix td.v{text-align:center;font-weight:bold;min-width:1.6em}"
    "td.ok{color:#075;background:#e6f6ec}td.wrong{color:#a00;background:#fde8e8}"
    "td.time,td.input{color:#850;background:#fff2d6}td.error,td.crash{color:#fff;background:#b33}"
    "td.compile{color:#666;background:#e4e4e4}td.num{text-align:right}"
    "tr.rate td{font-size:.85em;color:#555}"
    "pre{margin:0;font-family:monospace;white-space:pre-wrap;word-break:break-all}"
    "pre.error{background:#fee;padding:.5em;border:1px solid #e99}"
    "p.reason{white-space:pre-wrap;font-family:monospace}"
    "table.diff td{font-family:monospace;white-space:pre-wrap}"
    "table.diff td.n{color:#888;text-align:right}"
    "tr.changed td.t,tr.missing td.e,tr.extra td.g{background:#fde8e8}"
    "tr.changed td.t{background:#fff2d6}"
    "span.ws,span.eol{color:#aaa}"
    "ol.source{font-family:monospace;white-space:pre-wrap;background:#f8f8f8;border:1px solid #ddd;"
    "padding:.3em .3em .3em 3.5em;margin:0}"
    "section{border-top:2px solid #ccc;margin-top:2em}"
    "@media print{body{margin:0;font-size:10pt}section{break-inside:avoid-page}a{color:inherit;"
    "text-decoration:none}td.ok,td.wrong,td.time,td.input,td.error,td.crash,td.compile{"
    "-webkit-print-color-adjust:exact;print-color-adjust:exact}}";

// ShownText already applies Visible to each line and adds the cut note; the whole block is then
// markup-escaped once.
std::string HtmlPre(const std::vector<std::string> &lines, size_t linesInAll, size_t bytesInAll) {
    return "<pre>" + MarkupEscaped(ShownText(lines, linesInAll, bytesInAll)) + "</pre>";
}

// The aligned diff of one case: expected and actual lines side by side, with line numbers.
std::string HtmlDiff(const TTestCase &c, const TCaseOutcome &o, const TFrame &t) {
    std::string more;
    // The output is cut with the totals the outcome recorded, while the expected lines get totals
    // computed from themselves.
    const std::vector<std::string> got = ShownPart(o.Output, o.OutputLines, o.OutputBytes, more);
    std::string moreExpected;
    const std::vector<std::string> expected =
        ShownPart(c.Expected, c.Expected.size(), BytesOf(c.Expected), moreExpected);
    // Two lines count as the same by the case's own comparison (SameOutputLine), not only when
    // they are equal byte for byte.
    const std::vector<TDiffRow> rows = AlignLines(
        expected, got, [&c](const std::string &e, const std::string &g) { return SameOutputLine(c, e, g); });
    std::string h = "<table class=\"diff\"><thead><tr><th></th><th>" + t(ftExpected) + "</th><th></th><th>" +
                    t(ftActual) + "</th></tr></thead><tbody>\n";
    // Indexed by r.Kind, so this order has to follow the values of the row kinds.
    static const char *const kinds[] = {"same", "changed", "missing", "extra"};
    for (const TDiffRow &r : rows) {
        // An index of -1 means that side has no line in this row (missing or extra), and its cells
        // stay empty. Shown numbers are 1-based.
        h += std::string("<tr class=\"") + kinds[r.Kind] + "\"><td class=\"n\">" +
             (r.Expected >= 0 ? std::to_string(r.Expected + 1) : "") + "</td><td class=\"t e\">" +
             (r.Expected >= 0 ? HtmlBlanksShown(expected[static_cast<size_t>(r.Expected)]) : "") +
             "</td><td class=\"n\">" + (r.Got >= 0 ? std::to_string(r.Got + 1) : "") +
             "</td><td class=\"t g\">" +
             (r.Got >= 0 ? HtmlBlanksShown(got[static_cast<size_t>(r.Got)]) : "") + "</td></tr>\n";
    }
    // One extra row carries the cut notes, expected under expected and actual under actual.
    if (!more.empty() || !moreExpected.empty())
        h += "<tr><td></td><td>" + Html(moreExpected) + "</td><td></td><td>" + Html(more) + "</td></tr>\n";
    return h + "</tbody></table>\n";
}

std::string HtmlSource(const std::string &source) {
    std::string h = "<ol class=\"source\">";
    size_t start = 0;
    // Splits on LF and drops a trailing CR, so CRLF and LF sources give the same list. A final
    // line feed adds no empty item: for "a\nb\n", start reaches the size after two items and the
    // loop ends.
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        std::string line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        h += "<li>" + Html(line) + "</li>";
        start = end + 1;
    }
    return h + "</ol>\n";
}

// Index 0 becomes "s1"; the matrix link and the student's section use the same id.
std::string Anchor(size_t i) {
    return "s" + std::to_string(i + 1);
}

// ---- XML ------------------------------------------------------------------------------------

std::string Xml(const std::string &text) {
    return MarkupEscaped(Visible(text, lfKept));
}

std::string Seconds(double seconds) {
    char buffer[32];
    // Three decimals: 0.1234 seconds becomes "0.123".
    std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
    return buffer;
}

} // namespace

std::string CsvField(const std::string &raw, char separator) {
    // The formula check runs on the text after Visible, and the apostrophe is added before the
    // quoting test. So "=SUM(A1)" becomes '=SUM(A1), and "-5" becomes '-5 as well.
    std::string text = Visible(raw, lfKept);
    // A cell a spreadsheet would take for a formula starts with an apostrophe instead.
    if (!text.empty() && std::string("=+-@").find(text[0]) != std::string::npos)
        text = "'" + text;
    // Quoting is needed only for a quote, CR, LF or the separator. Inside quotes each quote is
    // doubled: a"b becomes "a""b".
    if (text.find_first_of(std::string("\"\r\n") + separator) == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

TReportLanguage ReportLanguage(const std::string &languageFile) {
    // With no language file, nothing is opened and English is used.
    if (languageFile.empty())
        return rlEnglish;
    TIniFile ini(languageFile);
    std::string locale;
    ReadLngString(ini, "Language", "Locale", locale);
    // A prefix test that is case-sensitive: "cs" and "cs_CZ" give Czech, while "CS" or "en" give
    // English.
    return locale.rfind("cs", 0) == 0 ? rlCzech : rlEnglish;
}

std::string CsvReport(const TGrading &grading, const TReportOptions &options) {
    // Spreadsheet turns on the ';' separator and decimal commas together, so a decimal comma never
    // meets a comma separator.
    const TCsv csv{options.Spreadsheet ? ';' : ',', options.Spreadsheet};
    const TTestSuite &suite = grading.Suite;
    const double total = suite.TotalPoints();
    std::vector<std::string> header{
        "name", "score", "of", "percent", "passed", "failed", "first failing case", "reason", "check error"};
    // Case names come from the suite and go through Field; the fixed header cells need no
    // escaping.
    for (const TTestCase &c : suite.Cases)
        header.push_back(csv.Field(c.Name));
    // The byte order mark lets a spreadsheet recognise the file as UTF-8.
    std::string out = options.Spreadsheet ? "\xEF\xBB\xBF" : "";
    out += csv.Row(header);
    for (const TSubmission &s : grading.Submissions) {
        const int first = s.FirstFailing();
        const double score = s.Score(suite);
        // First is negative when no case fails, and then both the case and the reason cells stay
        // empty. Failed is the number of cases minus the number passed: 10 cases with 7 passed
        // give 3.
        std::vector<std::string> row{
            csv.Field(s.Name),
            csv.Number(score),
            csv.Number(total),
            Percent(score, total),
            std::to_string(s.Passed()),
            std::to_string(static_cast<int>(suite.Cases.size()) - s.Passed()),
            csv.Field(first >= 0 ? suite.Cases[static_cast<size_t>(first)].Name : ""),
            csv.Field(first >= 0 ? OutcomeText(s.Cases[static_cast<size_t>(first)]) : ""),
            csv.Field(s.CheckError)};
        for (size_t c = 0; c < suite.Cases.size(); ++c)
            row.push_back(csv.Field(CaseCell(s, c)));
        out += csv.Row(row);
    }
    for (const TNotGraded &n : grading.NotGraded) {
        // A not-graded row has a name and a reason only. resize pads the case columns with empty
        // cells so the row has as many cells as the header: 9 fixed cells and 4 cases give 13.
        std::vector<std::string> row{
            csv.Field(n.Name), "", "", "", "", "", "", csv.Field("not graded: " + n.Reason), ""};
        row.resize(header.size());
        out += csv.Row(row);
    }
    return out;
}

std::string HtmlReport(const TGrading &grading, const TReportOptions &options) {
    const TFrame t{options.Language};
    const TTestSuite &suite = grading.Suite;
    const size_t count = suite.Cases.size();
    const double total = suite.TotalPoints();
    const std::vector<TSubmission> &subs = grading.Submissions;
    const std::string title = t(ftGrading) + ": " + Html(grading.Title);
    std::string h = std::string("<!DOCTYPE html>\n<html lang=\"") +
                    (options.Language == rlCzech ? "cs" : "en") +
                    "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title + "</title>\n<style>" +
                    HtmlStyle + "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    // The not-graded count appears only when there is at least one such submission.
    h += "<p class=\"counts\">" + std::to_string(subs.size()) + " " + t(ftSubmissions) + ", " +
         std::to_string(count) + " " + t(ftCases) + ", " + PointsText(total) + " " + t(ftPoints) +
         (grading.NotGraded.empty()
              ? ""
              : "; " + t(ftNotGraded) + ": " + std::to_string(grading.NotGraded.size())) +
         ".</p>\n";

    // The matrix: a row per student, a column per case.
    h += "<table class=\"matrix\">\n<thead><tr><th>" + t(ftStudent) + "</th><th>" + t(ftScore) +
         "</th><th>%</th>";
    for (size_t c = 0; c < count; ++c) {
        const TTestCase &tc = suite.Cases[c];
        // The title attribute shows the case's points, and marks the case as hidden when it is.
        h += "<th title=\"" + Html(tc.Name) + " (" + PointsText(tc.Points) + " " + t(ftPoints) +
             (tc.Hidden ? ", " + t(ftHidden) : "") + ")\">" + Html(tc.Name) + "</th>";
    }
    h += "</tr></thead>\n<tbody>\n";
    // Counts, per case, the submissions that did not pass it; one that does not compile counts
    // against every case.
    std::vector<size_t> failed(count, 0);
    for (size_t i = 0; i < subs.size(); ++i) {
        const TSubmission &s = subs[i];
        const double score = s.Score(suite);
        h += "<tr><td><a href=\"#" + Anchor(i) + "\">" + Html(s.Name) + "</a></td><td class=\"num\">" +
             PointsText(score) + "</td><td class=\"num\">" + Percent(score, total) + "</td>";
        for (size_t c = 0; c < count; ++c) {
            if (!s.Compiled()) {
                ++failed[c];
                h += std::string("<td class=\"v compile\" title=\"") + t(ftDoesNotCompile) + "\">" +
                     CompileSign + "</td>";
                continue;
            }
            const TCaseOutcome &o = s.Cases[c];
            if (o.Verdict != cvPassed)
                ++failed[c];
            const TVerdictSign sign = Sign(o.Verdict);
            h += std::string("<td class=\"v ") + sign.Class + "\" title=\"" + Html(OutcomeText(o)) + "\">" +
                 sign.Sign + "</td>";
        }
        h += "</tr>\n";
    }
    // The last row shows, for each case, the share of submissions that failed it. The exact count
    // out of all submissions is in the cell's title.
    h += "<tr class=\"rate\"><td>" + t(ftFailedBy) + "</td><td></td><td></td>";
    for (size_t c = 0; c < count; ++c)
        h += "<td class=\"num\" title=\"" + std::to_string(failed[c]) + " / " + std::to_string(subs.size()) +
             "\">" + Percent(static_cast<double>(failed[c]), static_cast<double>(subs.size())) + " %</td>";
    h += "</tr>\n</tbody>\n</table>\n<p class=\"legend\">" + t(ftLegend) + ": ";
    // Lists every verdict that Sign knows, followed by the sign for not compiling.
    for (TCaseVerdict v : {cvPassed, cvWrongOutput, cvTimeLimit, cvWaitsForInput, cvRunError, cvEndedEarly,
                           cvCrashed, cvOutputLimit})
        h += std::string(Sign(v).Sign) + " " + VerdictText(v) + ", ";
    h += std::string(CompileSign) + " " + t(ftDoesNotCompile) + ".</p>\n";

    // The not-graded table appears only when some submission was not graded.
    if (!grading.NotGraded.empty()) {
        h += "<h2>" + t(ftNotGraded) + "</h2>\n<table class=\"notgraded\"><thead><tr><th>" + t(ftStudent) +
             "</th><th>" + t(ftReason) + "</th></tr></thead><tbody>\n";
        for (const TNotGraded &n : grading.NotGraded)
            h += "<tr><td>" + Html(n.Name) + "</td><td>" + Html(n.Reason) + "</td></tr>\n";
        h += "</tbody></table>\n";
    }

    // Per student: every failing case with its input and aligned diff, then the source.
    for (size_t i = 0; i < subs.size(); ++i) {
        const TSubmission &s = subs[i];
        const double score = s.Score(suite);
        // The section id is the same Anchor as the matrix link of the same index.
        h += "<section id=\"" + Anchor(i) + "\">\n<h2>" + Html(s.Name) + "</h2>\n<p class=\"score\">" +
             t(ftScore) + ": " + Html(ScoreText(score, total)) + "</p>\n";
        // A submission that does not compile shows its check error and then its source, with no
        // case details.
        if (!s.Compiled()) {
            h +=
                "<p>" + t(ftDoesNotCompile) + "</p>\n<pre class=\"error\">" + Html(s.CheckError) + "</pre>\n";
        } else if (s.FirstFailing() < 0) {
            h += "<p>" + t(ftAllPassed) + "</p>\n</section>\n";
            continue;
        } else {
            // For each case that did not pass: its name, the outcome, the input (cut), the aligned
            // diff, and any error text the run produced.
            for (size_t c = 0; c < count; ++c) {
                const TCaseOutcome &o = s.Cases[c];
                if (o.Verdict == cvPassed)
                    continue;
                const TTestCase &tc = suite.Cases[c];
                h += "<h3>" + Html(tc.Name) + "</h3>\n<p class=\"reason\">" + Html(OutcomeText(o)) + "</p>\n";
                h += "<p>" + t(ftInput) + ":</p>" + HtmlPre(tc.Input, tc.Input.size(), BytesOf(tc.Input)) +
                     "\n";
                h += HtmlDiff(tc, o, t);
                if (!o.Errors.empty())
                    h += "<pre class=\"error\">" + Html(o.Errors) + "</pre>\n";
            }
        }
        if (!s.Source.empty())
            h += "<p>" + t(ftSource) + ":</p>\n" + HtmlSource(s.Source);
        h += "</section>\n";
    }
    if (grading.Similar) {
        // The files are pushed in the order of the submissions, the same order the matrix uses.
        TSimilarityFindings findings{
            {}, *grading.Similar, grading.SimilarityThreshold, grading.SimilarPairsInAll};
        for (const TSubmission &s : subs)
            findings.Files.push_back({s.Name, s.Source});
        h += SimilarityHtmlSection(findings, options.Language);
    }
    return h + "</body>\n</html>\n";
}

std::string JunitReport(const TGrading &grading) {
    const TTestSuite &suite = grading.Suite;
    const size_t count = suite.Cases.size();
    const double total = suite.TotalPoints();
    int failures = 0, errors = 0;
    for (const TSubmission &s : grading.Submissions) {
        // A compiled submission adds its failed cases to failures; one that does not compile adds
        // all its cases to errors.
        if (s.Compiled())
            failures += static_cast<int>(count) - s.Passed();
        else
            errors += static_cast<int>(count);
    }
    // Tests is the number of cases multiplied by the number of submissions, so failures plus
    // errors can never exceed it.
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" + Xml(grading.Title) +
                    "\" tests=\"" + std::to_string(count * grading.Submissions.size()) + "\" failures=\"" +
                    std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\">\n";
    for (const TSubmission &s : grading.Submissions) {
        // The suite's time is the sum of its cases' seconds.
        double seconds = 0;
        for (const TCaseOutcome &o : s.Cases)
            seconds += o.Seconds;
        x += "  <testsuite name=\"" + Xml(s.Name) + "\" tests=\"" + std::to_string(count) + "\" failures=\"" +
             std::to_string(s.Compiled() ? static_cast<int>(count) - s.Passed() : 0) + "\" errors=\"" +
             std::to_string(s.Compiled() ? 0 : count) + "\" time=\"" + Seconds(seconds) + "\">\n";
        x += "    <properties><property name=\"score\" value=\"" + PointsText(s.Score(suite)) +
             "\"/><property name=\"points\" value=\"" + PointsText(total) + "\"/></properties>\n";
        for (size_t c = 0; c < count; ++c) {
            const TTestCase &tc = suite.Cases[c];
            const std::string head =
                "    <testcase classname=\"" + Xml(s.Name) + "\" name=\"" + Xml(tc.Name) + "\"";
            if (!s.Compiled()) {
                // A check error is the submission's fault, not the case's: an error, not a failure.
                x += head + " time=\"0\">\n      <error type=\"does not compile\" message=\"" +
                     Xml(s.CheckError.substr(0, s.CheckError.find('\n'))) + "\">" + Xml(s.CheckError) +
                     "</error>\n    </testcase>\n";
                continue;
            }
            const TCaseOutcome &o = s.Cases[c];
            x += head + " time=\"" + Seconds(o.Seconds) + "\"";
            // A passed case closes itself and has no body.
            if (o.Verdict == cvPassed) {
                x += "/>\n";
                continue;
            }
            // The body lists Input, Expected and Actual, each cut by ShownText, and adds the
            // errors only when there are any.
            x += ">\n      <failure type=\"" + Xml(VerdictText(o.Verdict)) + "\" message=\"" +
                 Xml(OutcomeText(o)) + "\">" +
                 Xml("Input:\n" + ShownText(tc.Input, tc.Input.size(), BytesOf(tc.Input)) + "Expected:\n" +
                     ShownText(tc.Expected, tc.Expected.size(), BytesOf(tc.Expected)) + "Actual:\n" +
                     ShownText(o.Output, o.OutputLines, o.OutputBytes)) +
                 (o.Errors.empty() ? "" : Xml("Errors:\n") + Xml(o.Errors) + "\n") +
                 "</failure>\n    </testcase>\n";
        }
        x += "  </testsuite>\n";
    }
    // Submissions that were not graded have no testsuite and appear only as XML comments.
    for (const TNotGraded &n : grading.NotGraded)
        x += "  <!-- not graded: " + Xml(n.Name) + " (" + Xml(n.Reason) + ") -->\n";
    return x + "</testsuites>\n";
}
