/*
 * Reads a class folder and sorts each student's latest submission by Czech name order.
 * CompareSubmissionFiles then turns every file into a token stream and hands all the streams to
 * SimilarPairs. The findings feed the terminal lines, the optional CSV file and the optional HTML
 * page. Sources are read for display only when the HTML page is asked for.
 */
#include "cli_Similar.h"

#include <algorithm>
#include <cstdio>

#include "cli_Files.h"
#include "cli_Language.h"
#include "cli_Runner.h"
#include "cli_Text.h"
#include "vlm_BoundedRead.h"
#include "vlm_ClassFolder.h"
#include "vlm_Encoding.h"
#include "vlm_KeyWords.h"

namespace {

void Print(const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

// What a side-by-side view shows of a source: as much as the grade report does.
constexpr size_t ShownSourceBytes = 64 * 1024;

// An unreadable file gives an empty source. A longer one is cut to ShownSourceBytes bytes before
// it is decoded.
std::string ShownSource(const std::string &path) {
    std::string bytes;
    if (ReadBoundedFile(path, bytes) != roRead)
        return "";
    if (bytes.size() > ShownSourceBytes)
        bytes.resize(ShownSourceBytes);
    return DecodeText(bytes).Utf8;
}

} // namespace

TSimilarityFindings CompareSubmissionFiles(const std::vector<TNamedFile> &files, const TCliOptions &options,
                                           TSourceNeed sources) {
    TKeyWords keyWords;
    // The words were checked (and their warnings told) where the language file was first read.
    if (!options.LanguageFile.empty())
        keyWords.LoadFromLanguageFile(options.LanguageFile);
    // Without a given vocabulary the streams are built with vcUnknown; with one, PseudoMode picks
    // pseudo over code.
    const TVocabulary vocabulary =
        options.VocabularyGiven ? (options.PseudoMode ? vcPseudo : vcCode) : vcUnknown;
    TSimilarityFindings findings;
    // streams[i] and findings.Files[i] share an index, so the First and Second indexes of each
    // pair name entries of Files.
    std::vector<TTokenStream> streams(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        FileTokenStream(files[i].Path, keyWords, vocabulary, streams[i]);
        findings.Files.push_back(
            {files[i].Name, sources == snSources ? ShownSource(files[i].Path) : std::string()});
    }
    TSimilarityOptions similarity;
    similarity.Threshold = options.Threshold.value_or(DefaultSimilarityThreshold);
    similarity.Jobs = options.Jobs;
    findings.Threshold = similarity.Threshold;
    // Through PairsInAll, SimilarPairs also reports how many pairs reached the threshold, which
    // may be more than the pairs it returns.
    findings.Pairs = SimilarPairs(streams, similarity, &findings.PairsInAll);
    return findings;
}

int ShowSimilarSubmissions(const TCliOptions &options) {
    const std::string &folder = options.Operands[0];
    TClassFolder students;
    if (!ReadClassFolder(folder, students)) {
        std::fprintf(stderr, "%s: cannot read the folder\n", folder.c_str());
        return ceUsage;
    }
    if (students.Students.empty()) {
        std::fprintf(stderr, "%s: no .vlm file in the folder\n", folder.c_str());
        return ceUsage;
    }
    // Read once here to tell a missing file and the words it gives that are not taken.
    TKeyWords words;
    if (!options.LanguageFile.empty() && !LoadLanguageWords(options.LanguageFile, words))
        return ceUsage;
    std::vector<TNamedFile> files;
    std::vector<std::string> inputs;
    for (const TStudentWork &s : students.Students) {
        files.push_back({DisplayName(s.Latest().Name), s.Latest().Path});
        inputs.push_back(s.Latest().Path);
    }
    // Sorting before the comparison fixes the order of Files, and so the indexes the pairs carry.
    // The inputs stay unsorted because they only serve the output check.
    std::sort(files.begin(), files.end(),
              [](const TNamedFile &a, const TNamedFile &b) { return CzechLess(a.Name, b.Name); });
    std::vector<std::string> outputs;
    for (const std::string *file : {&options.CsvFile, &options.HtmlFile})
        if (!file->empty())
            outputs.push_back(*file);
    if (!CheckOutputs(outputs, inputs))
        return ceUsage;

    const TSimilarityFindings findings =
        CompareSubmissionFiles(files, options, options.HtmlFile.empty() ? snNoSources : snSources);
    const TReportLanguage language = ReportLanguage(options.LanguageFile);
    // The CSV is written first. If it fails, the HTML is not attempted, and either failure returns
    // ceUsage before anything is printed.
    if ((!options.CsvFile.empty() && !WriteFileAtomically(options.CsvFile, SimilarityCsv(findings, false))) ||
        (!options.HtmlFile.empty() &&
         !WriteFileAtomically(options.HtmlFile, SimilarityHtmlPage(DisplayName(folder), findings, language))))
        return ceUsage;
    for (const std::string &line : SimilarityLines(findings))
        Print(line);
    // For example, 30 submissions with 450 pairs at 0.8 and 200 kept print "30 submissions
    // compared, 450 pairs from 80 %; the highest 200 listed".
    Print(std::to_string(files.size()) + " submissions compared, " + std::to_string(findings.PairsInAll) +
          " pairs from " + PercentOf(findings.Threshold) + " %" +
          (findings.PairsInAll > findings.Pairs.size()
               ? "; the highest " + std::to_string(findings.Pairs.size()) + " listed"
               : ""));
    return ceOk;
}
