#pragma once
// velmora-cli draw: checks an algorithm and writes its flowchart or structogram as SVG.

#include <string>

#include "cli_Options.h"
#include "vlm_Value.h"

// `lines` are the algorithm's lines in core text. Returns the exit status.
int DrawAlgorithm(const TCliOptions &options, const std::string &fileName, const TArrayOfString &lines);
