#pragma once
// The history of a run: every change a pass makes, in order, with the step that made it. A
// step is one announced command (a loop's further iteration at its loop command counts as
// one, as for stepping); a change belongs to the last step announced before it, so the state
// after step n - 1 is exactly what a run paused before its n-th command shows; a step keeps its
// command's line and column, so a line of several commands shows which one it was. The host
// fills a desk-check trace table from it and replays it to show the run as it was after any
// step, without running the algorithm again.
//
// The worker records; the host reads at any time, also while the pass goes on. The worker
// takes no lock per change: records live in chunks that never move, and a change becomes
// visible to the host when the count of changes is published after it. Recording stops for
// good at a bound (a number of changes and a number of bytes), with the pass going on
// unaffected; the host shows that it stopped.
//
// Texts are Windows-1250, like every core text.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vlm_Value.h"

enum THistoryKind : unsigned char {
    hkVariable, // a scalar variable took a new value
    hkElement,  // an array element took a new value
    hkRead,     // a read gave a value to a variable or an element (its change follows as well)
    hkWrite     // a line was written to the output
};

// One change, as the host reads it.
struct THistoryChange {
    uint64_t Step = 0; // 1 for the first announced command of the pass
    int Line = 0;      // the line it belongs to, from 1: its step's, or a loop's for its counter
    THistoryKind Kind = hkVariable;
    std::string Name;       // as the command spells it; empty for a write
    TArrayOfInteger Coords; // an element's coordinates (also for a read into an element)
    Value Val;              // the new value, the value read, or the written text
};

// The run as it was after a step: what the variables grid, the array tables and the output
// panel showed then.
struct THistoryState {
    uint64_t Step = 0;                      // 0: before the first command
    int Line = 0;                           // the line of that step; 0 before the first command
    int Column = 0;                         // its command's column on that line; 0: not known
    std::map<std::string, Value> Variables; // by upper-case name
    std::map<std::string, std::map<TArrayOfInteger, Value>> Arrays; // by upper-case name
    size_t WrittenLines = 0;                                        // how many output lines had been written
};

class TRunHistory {
public:
    static constexpr size_t DefaultChangeBound = 1000000;
    // Texts are recorded whole at every change, so a growing text fills this long before the
    // changes run out; the records of a million numeric changes take about 40 MB of it.
    static constexpr size_t DefaultByteBound = 96u << 20;

    explicit TRunHistory(size_t changeBound = DefaultChangeBound, size_t byteBound = DefaultByteBound);
    ~TRunHistory();
    TRunHistory(const TRunHistory &) = delete;
    TRunHistory &operator=(const TRunHistory &) = delete;

    // --- The worker's side (one thread).
    // The start of a pass. Called by the worker, or by the host while no pass runs; it waits
    // for a host's read that is under way.
    void Clear();
    // `column`: where on its line the step's command begins, told by the run as at a pause;
    // kept up to 65,535 (beyond, the step's command is not known within its line).
    void Step(int line, int column = 0);
    // The changes recorded from now until the next step belong to `line`, not to the step's
    // own line: a loop's counter moves after the body's last command, before the loop's
    // command is announced again, and belongs to the loop's line.
    void ChangesBelongTo(int line);
    void Variable(const std::string &name, const Value &value);
    void Element(const std::string &name, const TArrayOfInteger &coords, const Value &value);
    void Read(const std::string &name, const TArrayOfInteger &coords, const Value &value);
    void Write(const std::string &text);
    // The end of a pass: its last step is complete.
    void Finish();

    // --- The host's side (any thread).
    size_t Count() const;   // changes recorded so far
    uint64_t Steps() const; // steps announced so far (recorded or not)
    bool Truncated() const; // recording stopped at the bound
    // The last step whose changes are all recorded: during a pass the one before the step
    // under way (at a pause, the one before the paused command), after it the last one.
    uint64_t LastRecordedStep() const;
    size_t Bytes() const; // what the record takes, as counted against the byte bound
    // The line of a step announced and recorded, also of the step under way (at a pause,
    // the paused command's); 0 for any other.
    int LineOf(uint64_t step) const;
    // The same step's column (THistoryState::Column).
    int ColumnOf(uint64_t step) const;
    // Changes [from, from + count) that are recorded, oldest first.
    std::vector<THistoryChange> Changes(size_t from, size_t count) const;
    // The state after `step` (clamped to LastRecordedStep()), replayed from the recorded
    // changes.
    THistoryState StateAfter(uint64_t step) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

// The words of the trace table's captions and of its "what" cells, so the host can give them
// in its own language (Windows-1250).
struct TTraceWords {
    std::string Step = "Step";
    std::string Line = "Line";
    std::string What = "Change";
    std::string Val = "Value";
    std::string Read = "read";
    std::string Write = "write";
    std::string Output = "Output";
};

// The two layouts of the trace table, as plain text cells (Windows-1250).
struct TTraceTable {
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
};

// One row per change: step, line, what ("a[2, 3]", a read's "read x", a written line's
// "write") and the value.
TTraceTable ChangeRows(const std::vector<THistoryChange> &changes, const TTraceWords &words = {});
// The desk-check layout: step, line, then one column per variable and per element in the
// order they first changed (plus the output, last), one row per step that changed any, empty
// where the step left it alone; a step that changed one twice shows what it left. `names`,
// when not empty, keeps only the columns of those names (upper-case variable or array
// names), and drops the output.
TTraceTable DeskCheckRows(const std::vector<THistoryChange> &changes,
                          const std::vector<std::string> &names = {}, const TTraceWords &words = {});
// RFC 4180 comma-separated text of a table, with its column captions as the first row: every
// record ends with CR LF; a field with a comma, a quote, a CR or an LF is quoted, its quotes
// doubled. TraceCsv keeps the cells' Windows-1250; TraceCsvUtf8 gives UTF-8 (for a file).
std::string TraceCsv(const TTraceTable &table);
// One record of it appended to `out`, for a table too big to hold whole; the quoting looks
// only at ASCII, so the cells may be UTF-8 as well.
void AppendCsvRecord(std::string &out, const std::vector<std::string> &fields);
std::string TraceCsvUtf8(const TTraceTable &table);
