#pragma once
// What a run did, counted exactly: the commands it announced (a loop's further iteration at its
// loop command counts as one, as for stepping), the relational operators it evaluated, the
// array elements it assigned, its reads and its writes. The first, third, fourth and fifth are
// the counts of the before, element, read and write events the same run delivers, so a trace
// of the run tells the same numbers. A run of the same text with the same input and seed
// counts the same, whichever engine runs it; only the CPU time varies.
//
// The relational operators are evaluated by the stateless evaluator, which counts them into
// the counter of its own thread while a counting pass runs there; watches, which never change
// a run, pause that counter while they are evaluated.

#include <cstdint>

struct TStepCounts {
    uint64_t Commands = 0;
    uint64_t Comparisons = 0;
    uint64_t ElementAssignments = 0;
    uint64_t Reads = 0;
    uint64_t Writes = 0;
    double CpuSeconds = 0; // CPU time of the pass's thread while the pass ran
};

// The counter of relational operators of this thread; null while nothing counts.
extern constinit thread_local uint64_t *ComparisonCounter;

inline void CountComparisons(uint64_t n = 1) {
    if (ComparisonCounter) [[unlikely]]
        *ComparisonCounter += n;
}

// How many relational operators a prepared expression's program applies (each of its steps
// runs once per evaluation).
struct TPreparedExpression;
uint64_t RelationsOf(const TPreparedExpression &form);

// For a pass on this thread: clears `counts` (null: nothing counts), points the comparison
// counter at it and measures the thread's CPU time until the scope ends.
class TCountingScope {
public:
    explicit TCountingScope(TStepCounts *counts);
    ~TCountingScope() { Finish(); }
    // Ends the counting before the host may read the counts (before the pass reports its end).
    void Finish();
    TCountingScope(const TCountingScope &) = delete;
    TCountingScope &operator=(const TCountingScope &) = delete;

private:
    TStepCounts *FCounts;
    double FStart = 0;
};

// While it lives, nothing on this thread counts as a comparison of the run (a watch's).
class TComparisonPause {
public:
    TComparisonPause() : FSaved(ComparisonCounter) { ComparisonCounter = nullptr; }
    ~TComparisonPause() { ComparisonCounter = FSaved; }
    TComparisonPause(const TComparisonPause &) = delete;
    TComparisonPause &operator=(const TComparisonPause &) = delete;

private:
    uint64_t *FSaved;
};
