#pragma once
// The pages a teacher hands back after grade --feedback DIR: one small self-contained HTML
// page per student with the score and every case, a visible case in full (input, expected
// output, the student's output and why it failed) and a hidden one by its name and verdict
// only, in the language of the language file. Nothing of a hidden case but its name, points
// and verdict reaches the page.

#include <string>
#include <vector>

#include "cli_Judge.h"
#include "cli_Reports.h"

// The file of each submission's page in `folder`, in the order of grading.Submissions: the
// student's name with ".html", made unique should two names read the same.
std::vector<std::string> FeedbackFiles(const TGrading &grading, const std::string &folder);

std::string FeedbackPage(const TGrading &grading, size_t submission, TReportLanguage language);

// Empty when `folder` can take the pages (made when missing); else why not. A folder inside
// the submissions would mix the pages into the class, so it is refused.
std::string PrepareFeedbackFolder(const std::string &folder, const std::string &submissions);
