/*
 * Writes each trace event as one tab-separated line on the output's trace channel, but holds back
 * each variable change until the next event arrives. SetLoops should run before the events so
 * Before can recognise a for loop's counter; every other event first writes any waiting var line
 * with the last announced command's line, and WriteWaiting writes the final one.
 */
#include "cli_Trace.h"

#include <vector>

#include "vlm_CheckedCommands.h"
#include "vlm_Encoding.h"
#include "vlm_Utils.h"

namespace {

// Walks the command tree depth first, including each command's Body and Else, keying every for
// loop by its (line, column); a later loop at the same position overwrites the earlier one.
void CollectLoops(const std::vector<TCheckedCommand> &commands,
                  std::map<std::pair<int, int>, std::string> &loops) {
    for (const TCheckedCommand &c : commands) {
        if (c.Kind == ckdFor)
            loops[{c.Line, c.Column}] = UpperCase1250(c.Counter);
        CollectLoops(c.Body, loops);
        CollectLoops(c.Else, loops);
    }
}

} // namespace

std::string TCliTrace::Field(const std::string &core) {
    const std::string utf8 = Cp1250ToUtf8(core);
    std::string field;
    field.reserve(utf8.size());
    // Escapes byte by byte after conversion; bytes of multibyte UTF-8 sequences never equal these
    // four ASCII values, so they pass through unchanged.
    for (char c : utf8) {
        switch (c) {
        case '\t':
            field += "\\t";
            break;
        case '\n':
            field += "\\n";
            break;
        case '\r':
            field += "\\r";
            break;
        case '\\':
            field += "\\\\";
            break;
        default:
            field += c;
        }
    }
    return field;
}

const char *TCliTrace::KindName(const Value &value) {
    switch (value.Kind()) {
    case vkEmpty:
        return "empty";
    case vkInteger:
        return "int";
    case vkReal:
        return "real";
    case vkText:
        return "text";
    case vkBoolean:
        return "bool";
    }
    // Reached only for a kind outside the five listed.
    return "empty";
}

void TCliTrace::Line(const std::string &line) {
    FOut.Line(chTrace, line);
}

void TCliTrace::SetLoops(const TCheckedAlgorithm &commands) {
    FLoops.clear();
    CollectLoops(commands.Commands, FLoops);
}

void TCliTrace::FlushVar(int line) {
    if (!FVarWaiting)
        return;
    FVarWaiting = false;
    Line(FVarFields + "\t" + std::to_string(line));
}

void TCliTrace::Before(int line, int column) {
    // A change that comes just before its for loop is announced again is the counter's move.
    const auto loop = FLoops.find({line, column});
    FlushVar(loop != FLoops.end() && loop->second == FVarName ? line : FLine);
    FLine = line;
    Line("before\t" + std::to_string(line) + "\t" + std::to_string(column));
}

void TCliTrace::Var(const std::string &name, const Value &value) {
    // A second change before any other event writes the first one with the current FLine, so at
    // most one var line is ever waiting.
    FlushVar(FLine);
    FVarWaiting = true;
    FVarName = UpperCase1250(name);
    FVarFields = "var\t" + Field(name) + "\t" + KindName(value) + "\t" + Field(ValueToText(value));
}

void TCliTrace::Elem(const std::string &name, const TArrayOfInteger &coords, const Value &value) {
    // Unlike Var, an elem line is written at once; only the waiting var line ahead of it is
    // flushed first.
    FlushVar(FLine);
    std::string list;
    for (size_t i = 0; i < coords.size(); ++i)
        list += (i ? "," : "") + std::to_string(coords[i]);
    Line("elem\t" + Field(name) + "\t" + list + "\t" + KindName(value) + "\t" + Field(ValueToText(value)) +
         "\t" + std::to_string(FLine));
}

void TCliTrace::Write(const std::string &text) {
    FlushVar(FLine);
    Line("write\t" + Field(text));
}

void TCliTrace::Read(const std::string &name) {
    FlushVar(FLine);
    Line("read\t" + Field(name));
}

void TCliTrace::Error(int code, int line, int column, const std::string &message) {
    FlushVar(FLine);
    Line("error\t" + std::to_string(code) + "\t" + std::to_string(line) + "\t" + std::to_string(column) +
         "\t" + Field(message));
}

void TCliTrace::WriteWaiting() {
    FlushVar(FLine);
}
