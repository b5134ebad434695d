#pragma once
// The --trace output: one line per event of a check or run, fields separated by tabs, texts
// converted to UTF-8 with tab, line feed, carriage return and backslash escaped.
//
// A `var` or `elem` line ends with the line its change belongs to: the line of the command
// that made it, and for a for loop's counter the loop's own line (the counter moves after
// the body's last command, just before the loop is announced again), as the workbench's trace
// table has it. The events keep their order; a `var` line waits for the next event, which
// tells whether it was such a counter move.

#include <map>
#include <string>
#include <utility>

#include "cli_Output.h"
#include "vlm_Value.h"

struct TCheckedAlgorithm;

class TCliTrace {
public:
    explicit TCliTrace(TCliOutput &out) : FOut(out) {}

    // The for loops of the checked commands: where each begins and its counter.
    void SetLoops(const TCheckedAlgorithm &commands);

    void Before(int line, int column);
    void Var(const std::string &name, const Value &value);
    void Elem(const std::string &name, const TArrayOfInteger &coords, const Value &value);
    void Write(const std::string &text);
    void Read(const std::string &name);
    void Error(int code, int line, int column, const std::string &message);
    // Writes a `var` line still waiting: at the run's end, and before the output written
    // beside the trace, so both keep the events' order.
    void WriteWaiting();

    // Core text (Windows-1250) as an escaped UTF-8 field.
    static std::string Field(const std::string &core);
    static const char *KindName(const Value &value);

private:
    void Line(const std::string &line);
    // Writes the waiting `var` line, with `line` as the line it belongs to.
    void FlushVar(int line);

    TCliOutput &FOut;
    std::map<std::pair<int, int>, std::string> FLoops; // (line, column) -> upper-case counter
    int FLine = 0;                                     // the line of the last announced command
    bool FVarWaiting = false;
    std::string FVarName;   // upper-case, to compare with the counters
    std::string FVarFields; // the waiting line without its line field
};
