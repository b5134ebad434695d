#pragma once
// What test and grade share: reading the case file with its faults told as FILE:LINE, and the
// options every run of a submission gets.

#include <string>
#include <vector>

#include "cli_Options.h"
#include "vlm_TestCases.h"

// False, after saying why on stderr, when the file cannot be read or is broken.
bool ReadCaseFile(const std::string &fileName, TTestSuite &suite);

// The vocabulary and language options for the child runs; loads the language's failure texts
// here too, so the grader recognises them in what the children say.
std::vector<std::string> ChildRunOptions(const TCliOptions &options);

// cases --student IN -o OUT: writes the case file without its hidden cases (the copy students
// get), after making sure OUT is not IN and something is left.
int WriteStudentCopy(const TCliOptions &options);
