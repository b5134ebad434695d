// Each report has its own escaping: CSV quotes every field that needs it, HTML and XML escape
// the markup characters, and XML also replaces the control characters it cannot carry (an
// algorithm may write any byte with chr).

#include "cli_Reports.h"

#include <cstdio>

namespace {

int Failed(const TTestSuite &suite, const TSubmission &s) {
    return static_cast<int>(suite.Cases.size()) - s.Passed();
}

std::string FirstFailingName(const TTestSuite &suite, const TSubmission &s) {
    const int first = s.FirstFailing();
    return first < 0 ? "" : suite.Cases[static_cast<size_t>(first)].Name;
}

std::string CsvField(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string MarkupEscaped(const std::string &text, bool xml) {
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            // XML 1.0 cannot carry control characters other than tab, line feed and carriage
            // return, not even escaped; HTML shows them as they are.
            if (xml && u < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += "\xEF\xBF\xBD";
            else
                out += c;
        }
    }
    return out;
}

std::string Html(const std::string &text) {
    return MarkupEscaped(text, false);
}

std::string Xml(const std::string &text) {
    return MarkupEscaped(text, true);
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

std::string Seconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
    return buffer;
}

const char *const HtmlStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #bbb;padding:.3em .6em;text-align:left;vertical-align:top}"
    "th{background:#eee}"
    "tr.ok td.count{color:#075}tr.bad td.count{color:#a00}"
    "pre{margin:0;font-family:monospace;white-space:pre-wrap}"
    "pre.error{background:#fee;padding:.5em;border:1px solid #e99}"
    "mark{background:#fd9}"
    "section{border-top:2px solid #ccc;margin-top:2em}";

// The lines of one column of the side-by-side view; the lines that differ are marked.
std::string HtmlLines(const std::vector<std::string> &lines, const std::vector<std::string> *other,
                      const TTestCase *c) {
    std::string out = "<pre>";
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool differs =
            other && (i >= other->size() || !SameOutputLine((*other)[i], lines[i], c->BlanksMatter));
        out += differs ? "<mark>" + Html(lines[i]) + "</mark>\n" : Html(lines[i]) + "\n";
    }
    return out + "</pre>";
}

} // namespace

std::string CsvReport(const TTestSuite &suite, const std::vector<TSubmission> &submissions) {
    std::string csv = "name,passed,failed,first failing case,check error,reason\r\n";
    for (const TSubmission &s : submissions) {
        const int first = s.FirstFailing();
        csv += CsvField(s.Name) + "," + std::to_string(s.Passed()) + "," + std::to_string(Failed(suite, s)) +
               "," + CsvField(s.Compiled() ? FirstFailingName(suite, s) : "") + "," + CsvField(s.CheckError) +
               "," + CsvField(first < 0 ? "" : s.Cases[static_cast<size_t>(first)].Reason) + "\r\n";
    }
    return csv;
}

std::string HtmlReport(const std::string &title, const TTestSuite &suite,
                       const std::vector<TSubmission> &submissions) {
    const size_t count = suite.Cases.size();
    std::string h =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Grading: " +
        Html(title) + "</title>\n<style>" + HtmlStyle + "</style>\n</head>\n<body>\n";
    h += "<h1>Grading: " + Html(title) + "</h1>\n<p>" + std::to_string(submissions.size()) +
         " submissions, " + std::to_string(count) + " cases.</p>\n";
    h += "<table class=\"summary\">\n<thead><tr><th>Submission</th><th>Passed</th><th>Failed</th>"
         "<th>First failing case</th><th>Check error</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < submissions.size(); ++i) {
        const TSubmission &s = submissions[i];
        const bool ok = s.Compiled() && s.FirstFailing() < 0;
        h += std::string("<tr class=\"") + (ok ? "ok" : "bad") + "\"><td><a href=\"#s" +
             std::to_string(i + 1) + "\">" + Html(s.Name) + "</a></td><td class=\"count\">" +
             std::to_string(s.Passed()) + "</td><td class=\"count\">" + std::to_string(Failed(suite, s)) +
             "</td><td>" + Html(s.Compiled() ? FirstFailingName(suite, s) : "") + "</td><td>" +
             Html(s.CheckError) + "</td></tr>\n";
    }
    h += "</tbody>\n</table>\n";

    for (size_t i = 0; i < submissions.size(); ++i) {
        const TSubmission &s = submissions[i];
        h += "<section id=\"s" + std::to_string(i + 1) + "\">\n<h2>" + Html(s.Name) + "</h2>\n";
        if (!s.Compiled()) {
            h += "<p>Does not compile; no case ran.</p>\n<pre class=\"error\">" + Html(s.CheckError) +
                 "</pre>\n";
            h += "</section>\n";
            continue;
        }
        std::string passed, failing;
        for (size_t c = 0; c < count; ++c) {
            std::string &list = s.Cases[c].Verdict == cvPassed ? passed : failing;
            list += (list.empty() ? "" : ", ") + Html(suite.Cases[c].Name);
        }
        h += "<p>Passed " + std::to_string(s.Passed()) + " of " + std::to_string(count) + " cases" +
             (passed.empty() ? "" : ": " + passed) + ".</p>\n";
        const int first = s.FirstFailing();
        if (first >= 0) {
            const TTestCase &c = suite.Cases[static_cast<size_t>(first)];
            const TCaseOutcome &o = s.Cases[static_cast<size_t>(first)];
            h += "<h3>First failing case: " + Html(c.Name) + "</h3>\n<p class=\"reason\">" +
                 Html(VerdictText(o.Verdict)) + ": " + Html(o.Reason) + "</p>\n";
            h += "<table "
                 "class=\"case\"><thead><tr><th>Input</th><th>Expected</th><th>Actual</th></tr></thead>\n"
                 "<tbody><tr><td>" +
                 HtmlLines(c.Input, nullptr, &c) + "</td><td>" + HtmlLines(c.Expected, &o.Output, &c) +
                 "</td><td>" + HtmlLines(o.Output, &c.Expected, &c) + "</td></tr></tbody></table>\n";
            if (!o.Errors.empty())
                h += "<pre class=\"error\">" + Html(o.Errors) + "</pre>\n";
            h += "<p>All failing cases: " + failing + ".</p>\n";
        }
        h += "</section>\n";
    }
    return h + "</body>\n</html>\n";
}

std::string JunitReport(const std::string &title, const TTestSuite &suite,
                        const std::vector<TSubmission> &submissions) {
    const size_t count = suite.Cases.size();
    int failures = 0, errors = 0;
    for (const TSubmission &s : submissions) {
        if (s.Compiled())
            failures += static_cast<int>(count) - s.Passed();
        else
            errors += static_cast<int>(count);
    }
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" + Xml(title) +
                    "\" tests=\"" + std::to_string(count * submissions.size()) + "\" failures=\"" +
                    std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\">\n";
    for (const TSubmission &s : submissions) {
        double total = 0;
        for (const TCaseOutcome &o : s.Cases)
            total += o.Seconds;
        x += "  <testsuite name=\"" + Xml(s.Name) + "\" tests=\"" + std::to_string(count) + "\" failures=\"" +
             std::to_string(s.Compiled() ? Failed(suite, s) : 0) + "\" errors=\"" +
             std::to_string(s.Compiled() ? 0 : count) + "\" time=\"" + Seconds(total) + "\">\n";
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
            if (o.Verdict == cvPassed) {
                x += "/>\n";
                continue;
            }
            x += ">\n      <failure type=\"" + Xml(VerdictText(o.Verdict)) + "\" message=\"" + Xml(o.Reason) +
                 "\">" +
                 Xml("Input:\n" + Joined(tc.Input) + "Expected:\n" + Joined(tc.Expected) + "Actual:\n" +
                     Joined(o.Output) + (o.Errors.empty() ? "" : "Errors:\n" + o.Errors + "\n")) +
                 "</failure>\n    </testcase>\n";
        }
        x += "  </testsuite>\n";
    }
    return x + "</testsuites>\n";
}
