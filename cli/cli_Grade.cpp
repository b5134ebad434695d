// Every entry of the folder is accounted for: a .vlm file is graded, and anything else (a
// folder, a file that is not an algorithm, a FIFO, a device or a broken link named .vlm, files
// inside per-student folders) is listed as not graded with its reason. The reports' paths are
// checked before the first run, so a wrong path costs no grading.

#include "cli_Grade.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "cli_Cases.h"
#include "cli_Files.h"
#include "cli_Judge.h"
#include "cli_Reports.h"
#include "cli_Runner.h"
#include "cli_Text.h"
#include "vlm_BoundedRead.h"
#include "vlm_Encoding.h"

namespace {

namespace fs = std::filesystem;

void Print(const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

bool IsAlgorithmName(const fs::path &path) {
    return LowerCase1250(path.extension().string()) == ".vlm";
}

// What kind of thing a .vlm entry that is not a regular file is.
std::string NotAFileReason(const fs::path &path) {
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(path, ec);
    const fs::file_status target = fs::status(path, ec);
    if (fs::is_symlink(own) && (ec || !fs::exists(target)))
        return "a symbolic link that leads nowhere (or in a loop)";
    if (fs::is_directory(target))
        return "a folder, not an algorithm file";
    if (fs::is_fifo(target))
        return "a FIFO, not an algorithm file";
    if (fs::is_character_file(target) || fs::is_block_file(target))
        return "a device, not an algorithm file";
    if (fs::is_socket(target))
        return "a socket, not an algorithm file";
    return "not a regular file";
}

// The files inside a per-student folder (a few levels deep), each listed as not graded.
void ListInsideFolder(const fs::path &folder, const std::string &shown, std::vector<TNotGraded> &notGraded) {
    std::error_code ec;
    size_t listed = 0;
    bool any = false;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it.depth() > 3) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code typeError;
        if (it->is_directory(typeError))
            continue;
        any = true;
        if (++listed > 200)
            break;
        const std::string inner = DisplayName(fs::relative(it->path(), folder, typeError).string());
        notGraded.push_back(
            {shown + "/" + inner, IsAlgorithmName(it->path())
                                      ? "inside a per-student folder (not graded yet)"
                                      : "inside a per-student folder, not an algorithm file"});
    }
    if (!any)
        notGraded.push_back({shown + "/", "a folder without files"});
}

// The entries of the folder: submissions to grade and what is left out.
bool ListFolder(const std::string &folder, TGrading &grading) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    for (const fs::directory_entry &entry : it) {
        const fs::path &path = entry.path();
        const std::string name = DisplayName(path.filename().string());
        std::error_code typeError;
        const bool regular = entry.is_regular_file(typeError);
        if (IsAlgorithmName(path)) {
            if (regular) {
                TSubmission s;
                s.Name = name;
                s.Path = path.string();
                grading.Submissions.push_back(std::move(s));
            } else {
                grading.NotGraded.push_back({name, NotAFileReason(path)});
            }
        } else if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) {
            ListInsideFolder(path, name, grading.NotGraded);
        } else {
            grading.NotGraded.push_back({name, "not an algorithm file (.vlm)"});
        }
    }
    std::sort(grading.Submissions.begin(), grading.Submissions.end(),
              [](const TSubmission &a, const TSubmission &b) { return CzechLess(a.Name, b.Name); });
    std::sort(grading.NotGraded.begin(), grading.NotGraded.end(),
              [](const TNotGraded &a, const TNotGraded &b) { return CzechLess(a.Name, b.Name); });
    return true;
}

// The source for the reports, as UTF-8, cut to a size a page can carry.
void ReadSources(TGrading &grading) {
    constexpr size_t Shown = 64 * 1024;
    for (TSubmission &s : grading.Submissions) {
        std::string bytes;
        if (ReadBoundedFile(s.Path, bytes) != roRead)
            continue;
        const size_t size = bytes.size();
        if (size > Shown)
            bytes.resize(Shown);
        s.Source = DecodeText(bytes).Utf8;
        if (size > Shown)
            s.Source += "\n... (" + std::to_string(size) + " bytes in all)";
    }
}

} // namespace

bool ListSubmissions(const std::string &folder, TGrading &grading) {
    return ListFolder(folder, grading);
}

void ReadSubmissionSources(TGrading &grading) {
    ReadSources(grading);
}

int GradeSubmissions(const TCliOptions &options) {
    const std::string &casesFile = options.Operands[0], &folder = options.Operands[1];
    TGrading grading;
    grading.Title = DisplayName(fs::path(casesFile).filename().string());
    if (!ReadCaseFile(casesFile, grading.Suite))
        return ceUsage;
    if (!ListFolder(folder, grading)) {
        std::fprintf(stderr, "%s: cannot read the folder\n", folder.c_str());
        return ceUsage;
    }
    if (grading.Submissions.empty()) {
        std::fprintf(stderr, "%s: no .vlm file in the folder\n", folder.c_str());
        return ceUsage;
    }

    // Before the first run: every report can be written and overwrites no input.
    std::vector<std::string> outputs, inputs{casesFile};
    for (const std::string *file : {&options.CsvFile, &options.HtmlFile, &options.JunitFile})
        if (!file->empty())
            outputs.push_back(*file);
    for (const TSubmission &s : grading.Submissions)
        inputs.push_back(s.Path);
    if (!CheckOutputs(outputs, inputs))
        return ceUsage;

    TJudgeOptions judge;
    judge.RunOptions = ChildRunOptions(options);
    judge.MemoryBytes = MemoryLimitOf(options);
    judge.Jobs = options.Jobs;
    // Someone watching a terminal sees how far it is; a pipe or a file gets only the summary.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    if (terminal)
        judge.Progress = [](size_t done, size_t total) {
            std::fprintf(stderr, "\rgrading: %zu of %zu runs", done, total);
            std::fflush(stderr);
        };
    JudgeSubmissions(judge, grading.Suite, grading.Submissions);
    if (terminal)
        std::fputs("\r\033[K", stderr);
    if (!options.HtmlFile.empty())
        ReadSources(grading);

    const TReportOptions report{options.Spreadsheet, ReportLanguage(options.LanguageFile)};
    if ((!options.CsvFile.empty() && !WriteFileAtomically(options.CsvFile, CsvReport(grading, report))) ||
        (!options.HtmlFile.empty() && !WriteFileAtomically(options.HtmlFile, HtmlReport(grading, report))) ||
        (!options.JunitFile.empty() && !WriteFileAtomically(options.JunitFile, JunitReport(grading))))
        return ceUsage;

    const TTestSuite &suite = grading.Suite;
    const size_t count = suite.Cases.size();
    const double total = suite.TotalPoints();
    size_t allPassed = 0;
    for (const TSubmission &s : grading.Submissions) {
        std::string line = Visible(s.Name) + ": " + std::to_string(s.Passed()) + " of " +
                           std::to_string(count) + " passed, " + ScoreText(s.Score(suite), total);
        const int first = s.FirstFailing();
        if (!s.Compiled())
            line += "; does not compile: " + Visible(s.CheckError.substr(0, s.CheckError.find('\n')));
        else if (first >= 0)
            line += "; first failing: " + Visible(suite.Cases[static_cast<size_t>(first)].Name) + ": " +
                    Visible(OutcomeText(s.Cases[static_cast<size_t>(first)]));
        else
            ++allPassed;
        Print(line);
    }
    for (const TNotGraded &n : grading.NotGraded)
        Print(Visible(n.Name) + ": not graded: " + n.Reason);
    std::string last = std::to_string(grading.Submissions.size()) + " submissions, " +
                       std::to_string(allPassed) + " passed every case";
    if (!grading.NotGraded.empty())
        last += "; " + std::to_string(grading.NotGraded.size()) + " not graded";
    Print(last);
    return ceOk;
}
