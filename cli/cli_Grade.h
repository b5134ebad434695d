#pragma once
// velmora-cli grade CASES SUBMISSIONS: a folder of algorithms against one case file, with a
// summary on stdout and the reports the options ask for.

#include <string>

#include "cli_Judge.h"
#include "cli_Options.h"

int GradeSubmissions(const TCliOptions &options);

// The submissions of a folder into `grading` (sorted by name), and every entry left out with
// its reason; false when the folder cannot be read. The workbench lists a class with it too.
bool ListSubmissions(const std::string &folder, TGrading &grading);
// Reads each submission's source for the HTML report.
void ReadSubmissionSources(TGrading &grading);
