#pragma once
// Two lists of lines lined up for a reader: the longest common subsequence pairs the lines
// that are the same, so one extra line shows as one extra line and not as every later line
// wrong. Between two same lines, what differs on both sides is paired up as changed lines.

#include <functional>
#include <string>
#include <vector>

enum TDiffKind { dkSame, dkChanged, dkMissing, dkExtra };

struct TDiffRow {
    TDiffKind Kind = dkSame;
    int Expected = -1; // index into the expected lines, -1 for an extra line
    int Got = -1;      // index into the lines got, -1 for a missing line
};

using TSameLine = std::function<bool(const std::string &expected, const std::string &got)>;

// Lined up; beyond about four million line pairs (after the same first and last lines are set
// aside) the middle is paired by position instead.
std::vector<TDiffRow> AlignLines(const std::vector<std::string> &expected,
                                 const std::vector<std::string> &got, const TSameLine &same);
