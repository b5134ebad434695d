// The side-by-side view marks whole lines: a line that holds a token of fragment k is lit in
// the k-th of six colours and carries k's number, so a fragment moved elsewhere in the copy
// is found by its number.

#include "cli_SimilarityReport.h"

#include <cmath>

#include "cli_ClassTexts.h"
#include "cli_Text.h"
#include "vlm_Markup.h"

namespace {

// Control characters other than tab and line feed are made visible before markup escaping, so
// neither raw controls nor markup from a name or a source reach the page.
std::string Html(const std::string &text) {
    return MarkupEscaped(Visible(text, lfKept));
}

// Names pass through Visible with its default line-feed setting before they are joined into the
// terminal line.
std::string PairLine(const TSimilarityFindings &f, const TSimilarPair &p) {
    return PercentOf(p.Score) + " %  " + Visible(f.Files[p.First].Name) + " ~ " +
           Visible(f.Files[p.Second].Name) + "  (" + std::to_string(p.SharedTokens) + " shared tokens of " +
           std::to_string(p.FirstTokens) + " and " + std::to_string(p.SecondTokens) +
           ", fragments: " + std::to_string(p.Fragments.size()) + ")";
}

// Lines split at CR LF, LF or CR, as the scanner counts them.
std::vector<std::string> SourceLines(const std::string &source) {
    // The list starts with one empty line and each break opens a new one. So "a", CR LF, "b" gives
    // {"a", "b"}; "a" then LF gives {"a", ""}; an empty source gives one empty line. CR LF counts
    // as a single break.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r' || source[i] == '\n') {
            if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += source[i];
        }
    }
    return lines;
}

enum TSide { sdFirst, sdSecond };

// One source as an ordered list, each line lit by the first fragment that touches it.
std::string LitSource(const std::string &source, const TSimilarPair &p, TSide side) {
    const std::vector<std::string> lines = SourceLines(source);
    // Indexed by 1-based line number, so slot 0 stays unused; -1 means no fragment touches the
    // line.
    std::vector<int> fragmentOf(lines.size() + 1, -1);
    for (size_t k = 0; k < p.Fragments.size(); ++k) {
        const TSharedFragment &f = p.Fragments[k];
        const int from = side == sdFirst ? f.FirstFromLine : f.SecondFromLine;
        const int to = side == sdFirst ? f.FirstToLine : f.SecondToLine;
        // Line numbers outside 1..lines.size() are skipped. A line already claimed keeps the
        // earlier fragment, so where fragments overlap the line takes the lower fragment number.
        for (int line = from; line <= to && line >= 1 && static_cast<size_t>(line) <= lines.size(); ++line)
            if (fragmentOf[static_cast<size_t>(line)] < 0)
                fragmentOf[static_cast<size_t>(line)] = static_cast<int>(k);
    }
    std::string h = "<ol class=\"src\">";
    for (size_t i = 0; i < lines.size(); ++i) {
        // The colour class repeats every six fragments while the tag counts from one: the fragment
        // at index 7 gets class f1 and tag 8.
        const int k = fragmentOf[i + 1];
        if (k < 0)
            h += "<li>" + Html(lines[i]) + "</li>";
        else
            h += "<li class=\"f" + std::to_string(k % 6) + "\"><span class=\"tag\">" + std::to_string(k + 1) +
                 "</span>" + Html(lines[i]) + "</li>";
    }
    return h + "</ol>";
}

// The six li.fN rules match the classes k % 6 that LitSource gives. The print rules keep those
// backgrounds and avoid breaking a side-by-side table across pages.
const char *const Style =
    "table.pairs{border-collapse:collapse;margin:1em 0}"
    "table.pairs th,table.pairs td{border:1px solid #bbb;padding:.25em .5em;text-align:left}"
    "table.pairs th{background:#eee}table.pairs td.num{text-align:right}"
    "table.side{border-collapse:collapse;width:100%;table-layout:fixed;margin-bottom:1.5em}"
    "table.side th{background:#eee;text-align:left;padding:.25em .5em;border:1px solid #bbb}"
    "table.side td{vertical-align:top;border:1px solid #bbb;padding:0}"
    "ol.src{font-family:monospace;white-space:pre-wrap;word-break:break-all;margin:0;"
    "padding:.3em .3em .3em 3.5em;background:#fafafa}"
    "ol.src li.f0{background:#ffe3a3}ol.src li.f1{background:#bfe3ff}ol.src li.f2{background:#d4f2c4}"
    "ol.src li.f3{background:#f6cdea}ol.src li.f4{background:#e0d8ff}ol.src li.f5{background:#ffd2c2}"
    "span.tag{display:inline-block;min-width:1.6em;margin-right:.4em;font-weight:bold;color:#555}"
    "@media print{ol.src li{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "table.side{break-inside:avoid-page}}";

} // namespace

// Truncates rather than rounds. The 1e-9 lets a product that lands a hair below a whole number
// still reach it, while 0.999 gives 99, not 100.
std::string PercentOf(double score) {
    return std::to_string(std::lround(std::floor(score * 100 + 1e-9)));
}

std::vector<std::string> SimilarityLines(const TSimilarityFindings &findings) {
    std::vector<std::string> lines;
    for (const TSimilarPair &p : findings.Pairs)
        lines.push_back(PairLine(findings, p));
    return lines;
}

std::string SimilarityCsv(const TSimilarityFindings &findings, bool spreadsheet) {
    // The spreadsheet form uses semicolons and starts with a three-byte prefix; otherwise it uses
    // commas and no prefix.
    const char separator = spreadsheet ? ';' : ',';
    std::string out = spreadsheet ? "\xEF\xBB\xBF" : "";
    // Cells are joined by the separator and each row ends with CR LF. The row does no quoting, so
    // text cells go through CsvField before they reach it.
    auto row = [&](const std::vector<std::string> &cells) {
        for (size_t i = 0; i < cells.size(); ++i)
            out += (i ? std::string(1, separator) : "") + cells[i];
        out += "\r\n";
    };
    row({"first", "second", "percent", "shared tokens", "tokens of first", "tokens of second", "fragments",
         "first lines", "second lines"});
    for (const TSimilarPair &p : findings.Pairs) {
        std::string firstLines, secondLines;
        // Each fragment adds its line range, separated by spaces: two fragments give, for example,
        // "3-7 12-15".
        for (const TSharedFragment &f : p.Fragments) {
            firstLines += (firstLines.empty() ? "" : " ") + std::to_string(f.FirstFromLine) + "-" +
                          std::to_string(f.FirstToLine);
            secondLines += (secondLines.empty() ? "" : " ") + std::to_string(f.SecondFromLine) + "-" +
                           std::to_string(f.SecondToLine);
        }
        // Only the names and the line lists go through CsvField; the numbers need no quoting.
        row({CsvField(findings.Files[p.First].Name, separator),
             CsvField(findings.Files[p.Second].Name, separator), PercentOf(p.Score),
             std::to_string(p.SharedTokens), std::to_string(p.FirstTokens), std::to_string(p.SecondTokens),
             std::to_string(p.Fragments.size()), CsvField(firstLines, separator),
             CsvField(secondLines, separator)});
    }
    return out;
}

// Every class text comes from ClassText in the report language. Texts filled with the threshold or
// with counts pass through Html; the fixed headings are inserted as ClassText returns them.
std::string SimilarityHtmlSection(const TSimilarityFindings &findings, TReportLanguage language) {
    auto t = [language](TClassText text) { return ClassText(text, language); };
    const std::string threshold = PercentOf(findings.Threshold);
    std::string h = "<section class=\"similar\" id=\"similar\">\n<style>" + std::string(Style) +
                    "</style>\n<h2>" + t(ctSimilarTitle) + "</h2>\n<p>" +
                    Html(Filled(t(ctSimilarIntro), threshold)) + "</p>\n";
    // With no pair, the section ends after a note that names the threshold.
    if (findings.Pairs.empty())
        return h + "<p class=\"none\">" + Html(Filled(t(ctNoSimilarPair), threshold)) + "</p>\n</section>\n";
    // Said when SimilarPairs kept fewer pairs than reached the threshold.
    if (findings.PairsInAll > findings.Pairs.size())
        h += "<p>" +
             Html(Filled(t(ctHighestListed), std::to_string(findings.PairsInAll),
                         std::to_string(findings.Pairs.size()))) +
             "</p>\n";
    h += "<table class=\"pairs\"><thead><tr><th>" + t(ctScore) + "</th><th>" + t(ctFirst) + "</th><th>" +
         t(ctSecond) + "</th><th>" + t(ctSharedTokens) + "</th><th>" + t(ctFragments) +
         "</th></tr></thead><tbody>\n";
    for (size_t i = 0; i < findings.Pairs.size(); ++i) {
        const TSimilarPair &p = findings.Pairs[i];
        const std::string score = PercentOf(p.Score) + " %";
        // Only the first SideBySidePairs rows link to a side-by-side table. The table ids pair1,
        // pair2 and so on use the same i + 1.
        h += "<tr><td class=\"num\">" +
             (i < SideBySidePairs ? "<a href=\"#pair" + std::to_string(i + 1) + "\">" + score + "</a>"
                                  : score) +
             "</td><td>" + Html(findings.Files[p.First].Name) + "</td><td>" +
             Html(findings.Files[p.Second].Name) + "</td><td class=\"num\">" +
             std::to_string(p.SharedTokens) + " / " + std::to_string(p.FirstTokens) + ", " +
             std::to_string(p.SecondTokens) + "</td><td class=\"num\">" + std::to_string(p.Fragments.size()) +
             "</td></tr>\n";
    }
    h += "</tbody></table>\n<p>" + t(ctSharedLit) + "</p>\n";
    if (findings.Pairs.size() > SideBySidePairs)
        h += "<p>" +
             Html(Filled(t(ctFirstPairsShown), std::to_string(SideBySidePairs),
                         std::to_string(findings.Pairs.size()))) +
             "</p>\n";
    for (size_t i = 0; i < findings.Pairs.size() && i < SideBySidePairs; ++i) {
        const TSimilarPair &p = findings.Pairs[i];
        const TComparedFile &a = findings.Files[p.First], &b = findings.Files[p.Second];
        // A pair whose two sources are both empty, as when no sources were read, gets no
        // side-by-side table.
        if (a.Source.empty() && b.Source.empty())
            continue;
        h += "<table class=\"side\" id=\"pair" + std::to_string(i + 1) + "\"><thead><tr><th>" + Html(a.Name) +
             "</th><th>" + Html(b.Name) + " (" + PercentOf(p.Score) + " %)</th></tr></thead><tbody><tr><td>" +
             LitSource(a.Source, p, sdFirst) + "</td><td>" + LitSource(b.Source, p, sdSecond) +
             "</td></tr></tbody></table>\n";
    }
    return h + "</section>\n";
}

std::string SimilarityHtmlPage(const std::string &title, const TSimilarityFindings &findings,
                               TReportLanguage language) {
    // Only the title is escaped; the class text goes in as ClassText returns it, as it does in the
    // section.
    const std::string heading = ClassText(ctSimilarTitle, language) + ": " + Html(title);
    // Czech reports are marked lang cs, and every other language en.
    return std::string("<!DOCTYPE html>\n<html lang=\"") + (language == rlCzech ? "cs" : "en") +
           "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + heading +
           "</title>\n<style>body{font-family:sans-serif;margin:2em;color:#222}</style>\n</"
           "head>\n<body>\n<h1>" +
           heading + "</h1>\n" + SimilarityHtmlSection(findings, language) + "</body>\n</html>\n";
}
