#pragma once
// Checking and running one algorithm with the algorithm component, as the workbench does:
// the check on this thread, the run on the component's worker, events printed as they come.

#include <string>

#include "cli_Options.h"
#include "vlm_Value.h"

// ceUnfaithful: export wrote a program that does not do exactly what the algorithm does.
enum TCliExit { ceOk = 0, ceError = 1, ceUsage = 2, ceEndedEarly = 3, ceUnfaithful = 4 };

// `lines` are the algorithm's lines in core text, handed over to the component; `fileName` is
// how the file is named in messages. Returns the exit status.
int CheckOrRunAlgorithm(const TCliOptions &options, const std::string &fileName, TArrayOfString lines);

// The same for the algorithm's core text, given up here: it is split into lines only when
// they and the tables the component makes of them fit the memory bound; else the check ends
// with the bound's reason before they are made.
int CheckOrRunText(const TCliOptions &options, const std::string &fileName, std::string text);

// The lines of a core text (lines joined by CR LF), in a vector of exactly their number.
TArrayOfString SplitCoreLines(const std::string &text);
