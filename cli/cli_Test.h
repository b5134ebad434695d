#pragma once
// velmora-cli test NAME.vlm [--tests FILE]: every case of the case file, one line each.

#include "cli_Options.h"

int TestAlgorithm(const TCliOptions &options);
