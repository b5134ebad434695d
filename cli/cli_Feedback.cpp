/*
 * Builds each student's feedback page as one HTML string with the style inline. It also names the
 * pages and prepares their folder before grading writes them. FeedbackFiles gives names in the
 * order of grading.Submissions, and FeedbackPage's index is the same index. Every text from a
 * submission or the case file passes through Html. The page has a summary table whose visible
 * cases link to sections anchored c1, c2, and so on, numbered by the case's position in the suite;
 * hidden cases have a row only.
 */
#include "cli_Feedback.h"

#include <filesystem>
#include <set>

#include "cli_ClassTexts.h"
#include "cli_Text.h"
#include "vlm_Markup.h"

namespace {

namespace fs = std::filesystem;

// Visible runs first and the markup escape last, so whatever Visible produces is escaped too.
std::string Html(const std::string &text) {
    return MarkupEscaped(Visible(text, lfKept));
}

// Lines as a block; a case's input or output is cut like the grade report cuts it.
std::string Block(const std::vector<std::string> &lines, size_t linesInAll, const std::string &whenEmpty) {
    // No lines at all: an italic note in place of the block.
    if (lines.empty())
        return "<p class=\"empty\">" + Html(whenEmpty) + "</p>";
    std::string text;
    size_t bytes = 0, shown = 0;
    for (const std::string &line : lines) {
        // Stops at ShownLines lines, or when the next line with its newline would pass ShownBytes.
        // A first line longer than ShownBytes shows nothing but the count.
        if (shown >= ShownLines || bytes + line.size() + 1 > ShownBytes)
            break;
        text += line + "\n";
        bytes += line.size() + 1;
        ++shown;
    }
    // linesInAll comes from the caller and can exceed lines.size(). Three lines shown of ten give
    // "... 3 / 10".
    if (shown < linesInAll)
        text += "... " + std::to_string(shown) + " / " + std::to_string(linesInAll) + "\n";
    return "<pre>" + Html(text) + "</pre>";
}

const char *const Style = "body{font-family:sans-serif;margin:2em;max-width:60em;color:#222}"
                          "table{border-collapse:collapse;margin:1em 0}"
                          "th,td{border:1px solid #bbb;padding:.25em .5em;text-align:left;vertical-align:top}"
                          "th{background:#eee}td.num{text-align:right}"
                          "td.ok{color:#075;background:#e6f6ec}td.bad{color:#a00;background:#fde8e8}"
                          "pre{margin:.2em 0;font-family:monospace;white-space:pre-wrap;word-break:break-all;"
                          "background:#f8f8f8;border:1px solid #ddd;padding:.3em}"
                          "pre.error{background:#fee;border-color:#e99}"
                          "p.score{font-size:1.3em;font-weight:bold}p.empty{color:#777;font-style:italic}"
                          "section{border-top:1px solid #ccc;margin-top:1.2em}"
                          "@media print{body{margin:0}td.ok,td.bad{-webkit-print-color-adjust:exact;"
                          "print-color-adjust:exact}}";

} // namespace

std::vector<std::string> FeedbackFiles(const TGrading &grading, const std::string &folder) {
    std::vector<std::string> files;
    std::set<std::string> taken;
    for (const TSubmission &s : grading.Submissions) {
        // A submission without a student is named by its file's stem.
        const std::string base = s.Student.empty() ? fs::path(s.Name).stem().string() : s.Student;
        std::string name = base + ".html";
        // A repeated base gets a number: "lab1.html", then "lab1 (2).html", "lab1 (3).html".
        for (int n = 2; taken.count(name); ++n)
            name = base + " (" + std::to_string(n) + ").html";
        taken.insert(name);
        files.push_back((fs::path(folder) / name).string());
    }
    return files;
}

std::string PrepareFeedbackFolder(const std::string &folder, const std::string &submissions) {
    std::error_code ec;
    // Both paths are made absolute and canonical as far as they exist, so relative or linked
    // spellings still compare.
    const fs::path target = fs::weakly_canonical(fs::absolute(folder), ec);
    const fs::path inside = fs::weakly_canonical(fs::absolute(submissions), ec);
    // `inside` is used up exactly when the submissions path is a prefix of the target, that is,
    // when the target is that folder or below it.
    const auto mismatch = std::mismatch(inside.begin(), inside.end(), target.begin(), target.end());
    if (mismatch.first == inside.end())
        return "is the submissions folder or inside it; the pages would be taken for submissions";
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
        return "is not a folder";
    // Made only when it is not already a folder; the error code then carries the reason.
    if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec))
        return "cannot be made: " + ec.message();
    return "";
}

std::string FeedbackPage(const TGrading &grading, size_t index, TReportLanguage language) {
    auto t = [language](TClassText text) { return ClassText(text, language); };
    const TSubmission &s = grading.Submissions[index];
    const TTestSuite &suite = grading.Suite;
    const double score = s.Score(suite), total = suite.TotalPoints();
    // The 1e-9 keeps a quotient like 22.999999999999996 from truncating to 22. With no points in
    // the suite, the page shows 100.
    const std::string percent =
        std::to_string(static_cast<long>(total > 0 ? score * 100 / total + 1e-9 : 100));
    const std::string student = s.Student.empty() ? s.Name : s.Student;
    const std::string title = t(ctFeedbackTitle) + ": " + Html(student);
    std::string h = std::string("<!DOCTYPE html>\n<html lang=\"") + (language == rlCzech ? "cs" : "en") +
                    "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title + "</title>\n<style>" + Style +
                    "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    h += "<p>" + t(ctTask) + ": " + Html(grading.Title) + "<br>" + t(ctGradedFile) + ": " + Html(s.Name);
    if (!s.Earlier.empty()) {
        h += "<br>" + t(ctEarlierFiles) + ": ";
        for (size_t i = 0; i < s.Earlier.size(); ++i)
            h += (i ? ", " : "") + Html(s.Earlier[i]);
    }
    h += "</p>\n<p class=\"score\">" + t(ctYourScore) + ": " +
         Html(Filled(t(ctPointsOf), PointsText(score), PointsText(total), percent)) + "</p>\n";
    // A failed check shows its error above the table.
    if (!s.Compiled()) {
        h += "<p>" + t(ctDoesNotCompile) + ":</p>\n<pre class=\"error\">" + Html(s.CheckError) + "</pre>\n";
    }
    h += "<table class=\"cases\"><thead><tr><th>" + t(ctCase) + "</th><th>" + t(ctPoints) + "</th><th>" +
         t(ctResult) + "</th></tr></thead><tbody>\n";
    for (size_t c = 0; c < suite.Cases.size(); ++c) {
        const TTestCase &tc = suite.Cases[c];
        // s.Cases is indexed only when the submission compiled; otherwise every case is failed
        // with no points.
        const bool passed = s.Compiled() && s.Cases[c].Verdict == cvPassed;
        const std::string verdict =
            s.Compiled() ? VerdictIn(s.Cases[c].Verdict, language) : t(ctDoesNotCompile);
        h += "<tr><td>" +
             (tc.Hidden ? Html(tc.Name)
                        : "<a href=\"#c" + std::to_string(c + 1) + "\">" + Html(tc.Name) + "</a>") +
             (tc.Hidden ? " <small>(" + t(ctHiddenCase) + ")</small>" : "") + "</td><td class=\"num\">" +
             PointsText(passed ? tc.Points : 0) + " / " + PointsText(tc.Points) + "</td><td class=\"" +
             (passed ? "ok" : "bad") + "\">" + Html(verdict) + "</td></tr>\n";
    }
    h += "</tbody></table>\n";
    // The visible cases in full; a hidden one's reason could quote its expected output.
    for (size_t c = 0; c < suite.Cases.size(); ++c) {
        const TTestCase &tc = suite.Cases[c];
        if (tc.Hidden)
            continue;
        h += "<section id=\"c" + std::to_string(c + 1) + "\">\n<h2>" + Html(tc.Name) + "</h2>\n";
        h += "<p>" + t(ctInput) + ":</p>" + Block(tc.Input, tc.Input.size(), t(ctNoInput)) + "\n";
        h += "<p>" + t(ctExpected) + ":</p>" + Block(tc.Expected, tc.Expected.size(), t(ctNoOutput)) + "\n";
        if (s.Compiled()) {
            const TCaseOutcome &o = s.Cases[c];
            // OutputLines is passed as the full count, so the cut note tells how many lines the
            // run wrote.
            h += "<p>" + t(ctYourOutput) + ":</p>" + Block(o.Output, o.OutputLines, t(ctNoOutput)) + "\n";
            // The reason is shown only for a case that did not pass.
            if (o.Verdict != cvPassed)
                h += "<p>" + t(ctWhy) + ":</p><pre class=\"error\">" + Html(OutcomeText(o)) + "</pre>\n";
        }
        h += "</section>\n";
    }
    return h + "</body>\n</html>\n";
}
