#pragma once
// velmora-cli similar SUBMISSIONS: the latest submission of each student compared with every
// other, the pairs from the threshold listed on stdout, and the CSV and HTML the options ask
// for. The comparison itself is also the grade report's similarity section.

#include <string>
#include <vector>

#include "cli_Options.h"
#include "cli_SimilarityReport.h"

struct TNamedFile {
    std::string Name; // as reports show it (UTF-8)
    std::string Path;
};

enum TSourceNeed { snNoSources, snSources };

// Every pair of `files` compared under the options' vocabulary, language file, threshold and
// jobs. A file that cannot be read is compared as an empty program (it matches nothing).
TSimilarityFindings CompareSubmissionFiles(const std::vector<TNamedFile> &files, const TCliOptions &options,
                                           TSourceNeed sources);

int ShowSimilarSubmissions(const TCliOptions &options);
