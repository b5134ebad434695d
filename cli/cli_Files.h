#pragma once
// The files velmora-cli writes (reports, traces, student copies): checked before any work
// starts, refused when they would overwrite one of the inputs or another output, and written
// whole or not at all (a temporary file beside the target, renamed over it).

#include <string>
#include <vector>

// True when the two names lead to the same file, or would once the first is written (the
// same directory and name, through any symbolic links).
bool SamePath(const std::string &a, const std::string &b);

// Empty when `fileName` can be written; else why not, one line ("cannot write the report:
// the folder does not exist"). Creates and removes a temporary file beside it to make sure.
std::string WritableProblem(const std::string &fileName);

// Every output checked at once: each can be written, none is an input or another output.
// Prints the first problem on stderr as "FILE: ..." and returns false.
bool CheckOutputs(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs);

// Writes `bytes` to a temporary file in the target's folder and renames it over the target.
// False after saying why on stderr.
bool WriteFileAtomically(const std::string &fileName, const std::string &bytes);
