#pragma once
// The commands of an algorithm as its last successful check read them, as a tree: what a
// host draws or lists without reading the text a second time. Built by the check pass from
// the very commands it checked; texts are Windows-1250 as written in the source, with every
// run of blanks and line breaks taken as one blank.

#include <array>
#include <string>
#include <vector>

#include "vlm_KeyWords.h"

enum TCheckedKind : unsigned char {
    ckdIf,
    ckdFor,
    ckdWhile,
    ckdRead,
    ckdWrite,
    ckdSleep,
    ckdAssign,
    ckdAssignElement
};

struct TCheckedCommand {
    TCheckedKind Kind = ckdAssign;
    int Position = 0;         // 1-based position of its first word in the checked text
    int Line = 0, Column = 0; // the same as line and column, both from 1
    // if and while: the condition. for: the counter and the two bounds.
    std::string Condition;
    std::string Counter, FirstBound, LastBound;
    // read and the assignments: the target, an element's coordinates (between its
    // brackets), the value assigned.
    std::string Target, Coordinates, Expression;
    // write and sleep: what stands between the brackets, and the opening bracket itself.
    std::string Arguments;
    char Bracket = '(';
    // if, for and while: the body; if: the else branch (HasElse tells an empty one from none).
    std::vector<TCheckedCommand> Body, Else;
    bool HasElse = false;
};

// Whether the tree holds every command. An algorithm whose tree would pass the check's share
// of the memory bound is checked all the same, but keeps no tree (nothing to draw).
enum TTreeExtent : unsigned char { teWhole, teTooLarge };

struct TCheckedAlgorithm {
    std::vector<TCheckedCommand> Commands;
    TTreeExtent Extent = teWhole;
    // The keywords of the vocabulary the check read (wkIf to wkNot), the user's own in
    // pseudocode.
    std::array<std::string, wkNot + 1> Words;
    bool PseudoMode = true;
    const std::string &Word(TWordKind kind) const { return Words[kind]; }
};
