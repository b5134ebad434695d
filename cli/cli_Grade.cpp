#include "cli_Grade.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "cli_Cases.h"
#include "cli_Judge.h"
#include "cli_Reports.h"
#include "cli_Runner.h"
#include "vlm_Encoding.h"

namespace {

namespace fs = std::filesystem;

void Print(const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

// The .vlm files of the folder (the extension in any case), sorted by name.
bool ListSubmissions(const std::string &folder, std::vector<TSubmission> &submissions) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    for (const fs::directory_entry &entry : it) {
        const fs::path &path = entry.path();
        if (LowerCase1250(path.extension().string()) != ".vlm" || !entry.is_regular_file(ec))
            continue;
        TSubmission s;
        s.Name = path.filename().string();
        s.Path = path.string();
        submissions.push_back(s);
    }
    std::sort(submissions.begin(), submissions.end(),
              [](const TSubmission &a, const TSubmission &b) { return a.Name < b.Name; });
    return true;
}

bool WriteReport(const std::string &fileName, const std::string &text) {
    if (fileName.empty())
        return true;
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write the report\n", fileName.c_str());
        return false;
    }
    return true;
}

} // namespace

int GradeSubmissions(const TCliOptions &options) {
    const std::string &casesFile = options.Operands[0], &folder = options.Operands[1];
    TTestSuite suite;
    if (!ReadCaseFile(casesFile, suite))
        return ceUsage;
    std::vector<TSubmission> submissions;
    if (!ListSubmissions(folder, submissions)) {
        std::fprintf(stderr, "%s: cannot read the folder\n", folder.c_str());
        return ceUsage;
    }
    if (submissions.empty()) {
        std::fprintf(stderr, "%s: no .vlm file in the folder\n", folder.c_str());
        return ceUsage;
    }

    TJudgeOptions judge;
    judge.RunOptions = ChildRunOptions(options);
    judge.MemoryMegabytes = options.MemoryLimit;
    judge.Jobs = options.Jobs;
    // Someone watching a terminal sees how far it is; a pipe or a file gets only the summary.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    if (terminal)
        judge.Progress = [](size_t done, size_t total) {
            std::fprintf(stderr, "\rgrading: %zu of %zu runs", done, total);
            std::fflush(stderr);
        };
    JudgeSubmissions(judge, suite, submissions);
    if (terminal)
        std::fputs("\r\033[K", stderr);

    const std::string title = fs::path(casesFile).filename().string();
    if (!WriteReport(options.CsvFile, CsvReport(suite, submissions)) ||
        !WriteReport(options.HtmlFile, HtmlReport(title, suite, submissions)) ||
        !WriteReport(options.JunitFile, JunitReport(title, suite, submissions)))
        return ceUsage;

    const size_t count = suite.Cases.size();
    size_t allPassed = 0;
    for (const TSubmission &s : submissions) {
        std::string line =
            s.Name + ": " + std::to_string(s.Passed()) + " of " + std::to_string(count) + " passed";
        const int first = s.FirstFailing();
        if (!s.Compiled())
            line += "; does not compile: " + s.CheckError.substr(0, s.CheckError.find('\n'));
        else if (first >= 0)
            line += "; first failing: " + suite.Cases[static_cast<size_t>(first)].Name + ": " +
                    s.Cases[static_cast<size_t>(first)].Reason;
        else
            ++allPassed;
        Print(line);
    }
    Print(std::to_string(submissions.size()) + " submissions, " + std::to_string(allPassed) +
          " passed every case");
    return ceOk;
}
