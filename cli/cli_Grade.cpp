// Every entry of the folder is accounted for: the latest file of each student is graded (a
// student is a file or a folder of files, vlm_ClassFolder), and anything else (an earlier
// submission, a file that is not an algorithm, a FIFO, a device or a broken link named .vlm)
// is listed as not graded with its reason. The reports' paths and the feedback folder are
// checked before the first run, so a wrong path costs no grading. The graded submissions are
// compared for similarity hints, listed on stdout and in the HTML report.

#include "cli_Grade.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "cli_Cases.h"
#include "cli_ClassList.h"
#include "cli_Feedback.h"
#include "cli_Files.h"
#include "cli_Judge.h"
#include "cli_Reports.h"
#include "cli_Runner.h"
#include "cli_Similar.h"
#include "cli_Text.h"
#include "vlm_BoundedRead.h"
#include "vlm_Encoding.h"

namespace {

namespace fs = std::filesystem;

void Print(const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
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

void ReadSubmissionSources(TGrading &grading) {
    ReadSources(grading);
}

int GradeSubmissions(const TCliOptions &options) {
    const std::string &casesFile = options.Operands[0], &folder = options.Operands[1];
    TGrading grading;
    grading.Title = DisplayName(fs::path(casesFile).filename().string());
    if (!ReadCaseFile(casesFile, grading.Suite))
        return ceUsage;
    if (!ListClass(folder, grading)) {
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
    std::vector<std::string> feedbackFiles;
    if (!options.FeedbackDir.empty()) {
        const std::string problem = PrepareFeedbackFolder(options.FeedbackDir, folder);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", options.FeedbackDir.c_str(), problem.c_str());
            return ceUsage;
        }
        feedbackFiles = FeedbackFiles(grading, options.FeedbackDir);
        // A page may not take the place of an input or of a report either.
        std::vector<std::string> all = outputs;
        all.insert(all.end(), feedbackFiles.begin(), feedbackFiles.end());
        if (!CheckOutputs(all, inputs))
            return ceUsage;
    }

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
    std::vector<TNamedFile> compared;
    for (const TSubmission &s : grading.Submissions)
        compared.push_back({s.Name, s.Path});
    TSimilarityFindings similar = CompareSubmissionFiles(compared, options, snNoSources);
    grading.Similar = std::move(similar.Pairs);
    grading.SimilarPairsInAll = similar.PairsInAll;
    grading.SimilarityThreshold = options.Threshold.value_or(DefaultSimilarityThreshold);

    const TReportOptions report{options.Spreadsheet, ReportLanguage(options.LanguageFile)};
    if ((!options.CsvFile.empty() && !WriteFileAtomically(options.CsvFile, CsvReport(grading, report))) ||
        (!options.HtmlFile.empty() && !WriteFileAtomically(options.HtmlFile, HtmlReport(grading, report))) ||
        (!options.JunitFile.empty() && !WriteFileAtomically(options.JunitFile, JunitReport(grading))))
        return ceUsage;
    for (size_t i = 0; i < feedbackFiles.size(); ++i)
        if (!WriteFileAtomically(feedbackFiles[i], FeedbackPage(grading, i, report.Language)))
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
    TSimilarityFindings findings;
    for (const TSubmission &s : grading.Submissions)
        findings.Files.push_back({s.Name, ""});
    findings.Pairs = *grading.Similar;
    for (const std::string &line : SimilarityLines(findings))
        Print("similar: " + line);
    std::string last = std::to_string(grading.Submissions.size()) + " submissions, " +
                       std::to_string(allPassed) + " passed every case";
    if (!grading.NotGraded.empty())
        last += "; " + std::to_string(grading.NotGraded.size()) + " not graded";
    if (grading.SimilarPairsInAll > 0)
        last += "; " + std::to_string(grading.SimilarPairsInAll) + " pairs alike from " +
                PercentOf(grading.SimilarityThreshold) + " %" +
                (grading.SimilarPairsInAll > grading.Similar->size()
                     ? " (the highest " + std::to_string(grading.Similar->size()) + " listed)"
                     : "");
    Print(last);
    return ceOk;
}
