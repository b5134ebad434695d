#pragma once
// The word of a case's verdict in the interface's language, as the test cases panel and the
// grading window both show it.

#include <QString>

#include "vlm_CaseJudging.h"

QString VerdictWord(TCaseVerdict verdict);
