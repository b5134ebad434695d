#pragma once
// The three reports of a grading, each as the text of its file: a CSV table (one row per
// submission), one self-contained HTML page, and JUnit XML for CI systems and classroom
// services. All of them are UTF-8.

#include <string>
#include <vector>

#include "cli_Judge.h"

std::string CsvReport(const TTestSuite &suite, const std::vector<TSubmission> &submissions);
std::string HtmlReport(const std::string &title, const TTestSuite &suite,
                       const std::vector<TSubmission> &submissions);
std::string JunitReport(const std::string &title, const TTestSuite &suite,
                        const std::vector<TSubmission> &submissions);
