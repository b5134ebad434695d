#pragma once
// velmora-cli growth: runs the growth experiment of NAME.tests for every size, prints the table
// of counts and each count's best-fitting curve, and writes it as CSV and SVG on request.

#include <string>

#include "cli_Options.h"
#include "vlm_Value.h"

// `lines` is the algorithm in core text; `options.PseudoMode` its vocabulary.
int GrowthOfAlgorithm(const TCliOptions &options, const std::string &fileName, const TArrayOfString &lines);
