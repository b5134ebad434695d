#pragma once
// velmora-cli grade CASES SUBMISSIONS: a folder of algorithms against one case file, with a
// summary on stdout and the reports the options ask for.

#include <string>

#include "cli_Judge.h"
#include "cli_Options.h"

int GradeSubmissions(const TCliOptions &options);

// Reads each submission's source for the HTML report.
void ReadSubmissionSources(TGrading &grading);
