#pragma once
// A folder of submissions as the grading's list: the latest file of each student to grade
// (vlm_ClassFolder tells who the students are and which file is the latest), every other
// entry as not graded with its reason in words, names shown as cli_Text shows them and
// sorted the Czech way. The grade command and a window that grades use it alike.

#include <string>

#include "cli_Judge.h"

// False when the folder cannot be read.
bool ListClass(const std::string &folder, TGrading &grading);
