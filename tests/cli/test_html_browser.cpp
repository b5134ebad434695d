// The HTML report as a teacher sees it: rendered by headless Chromium and printed to PDF, then
// read back as text with pdftotext. What must show: the class matrix with a sign per verdict,
// each case's failure rate, blanks made visible in the aligned diff (a double space is not a
// single one), one extra line as one extra line, and the source with line numbers.

#include <gtest/gtest.h>

#include <regex>

#include "cli_TestRun.h"

using namespace clitest;

namespace {

const char *const Chromium = "/usr/bin/chromium";
const char *const PdfToText = "/usr/bin/pdftotext";

TEST(HtmlInABrowser, TheClassMatrixTheDiffAndTheSourceShowInPrint) {
    if (!fs::exists(Chromium) || !fs::exists(PdfToText))
        GTEST_SKIP()
            << "needs " << Chromium << " and " << PdfToText
            << " (Debian packages chromium and poppler-utils; scripts/install-deps.sh installs them)";
    TScratch scratch;
    fs::create_directories(scratch.Dir() / "class");
    const std::string cases = scratch
                                  .File("t.tests", "time limit: 1\n"
                                                   "=== spaces\n--- input\n1\n--- expected\na b\n"
                                                   "=== extra line\n--- input\n2\n--- expected\n1\n2\n3\n")
                                  .string();
    WriteFile(scratch.Dir() / "class" / "debug.vlm",
              "začátek\n  čti(x);\n  jestliže x = 1 pak napiš('a  b') jinak začátek\n"
              "    napiš(1); napiš('debug'); napiš(2); napiš(3);\n  konec;\nkonec\n");
    WriteFile(scratch.Dir() / "class" / "good.vlm",
              "začátek\n  čti(x);\n  jestliže x = 1 pak napiš('a b') jinak začátek\n"
              "    napiš(1); napiš(2); napiš(3);\n  konec;\nkonec\n");
    const std::string html = (scratch.Dir() / "r.html").string(), pdf = (scratch.Dir() / "r.pdf").string(),
                      text = (scratch.Dir() / "r.txt").string();
    ASSERT_EQ(0, RunCli({"grade", "--html", html, cases, (scratch.Dir() / "class").string()}).Status);

    const std::string chromium =
        std::string(Chromium) +
        " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
        " --disable-component-update --disable-sync --user-data-dir=" +
        (scratch.Dir() / "profile").string() + " --no-pdf-header-footer --print-to-pdf=" + pdf + " file://" +
        html + " > /dev/null 2>&1";
    ASSERT_EQ(0, std::system(chromium.c_str()));
    ASSERT_EQ(0, std::system((std::string(PdfToText) + " -layout " + pdf + " " + text).c_str()));
    const std::string shown = ReadFile(text);

    const char *const patterns[] = {
        "debug\\.vlm +0 +0 +\u2717 +\u2717", // the matrix: score, percent, a sign per case
        "good\\.vlm +2 +100 +\u2713 +\u2713",
        "Failed by +50 % +50 %",                      // each case's failure rate
        "1 +a\u00b7b\u21b5 +1 +a\u00b7\u00b7b\u21b5", // blanks shown: one space against two
        "\n +2 +debug\u21b5",                         // the debug line alone is extra ...
        "2 +2\u21b5 +3 +2\u21b5",                     // ... and the lines after it still match
        "3\\. +jestliže x = 1",                       // the source with line numbers
        "Score: 0 of 2 points \\(0 %\\)",
    };
    for (const char *pattern : patterns)
        EXPECT_TRUE(std::regex_search(shown, std::regex(pattern))) << pattern << "\nin:\n" << shown;
}

} // namespace
