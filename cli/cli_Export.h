#pragma once
// velmora-cli export: a checked algorithm written as a Python, Pascal or C program.

#include <string>
#include <vector>

#include "cli_Options.h"

// `coreText` has passed the check; `placeholders` are the characters Windows-1250 could not
// hold, in order. Returns the exit status (ceUnfaithful when the program carries warnings).
int ExportProgram(const TCliOptions &options, const std::string &fileName, const std::string &coreText,
                  const std::vector<char32_t> &placeholders);
