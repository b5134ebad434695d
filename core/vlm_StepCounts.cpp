/*
 * Counts relational operators and measures thread CPU time for one counting pass. A TCountingScope
 * clears the caller's TStepCounts, points the thread-local ComparisonCounter at its Comparisons
 * field and notes the start time. Finish stores the elapsed thread CPU seconds and sets the
 * counter back to null.
 */
#include "vlm_StepCounts.h"

#include <ctime>

#include "vlm_Expressions.h"
#include "vlm_PreparedExpression.h"

constinit thread_local uint64_t *ComparisonCounter = nullptr;

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

uint64_t RelationsOf(const TPreparedExpression &form) {
    uint64_t n = 0;
    for (const TStep &step : form.Program)
        if (step.Kind == skOperator && OperatorOfCode(step.Operator)->Word == wkRelation)
            ++n;
    return n;
}

TCountingScope::TCountingScope(TStepCounts *counts) : FCounts(counts) {
    if (!FCounts)
        return;
    *FCounts = TStepCounts();
    ComparisonCounter = &FCounts->Comparisons;
    FStart = ThreadCpuSeconds();
}

void TCountingScope::Finish() {
    if (!FCounts)
        return;
    FCounts->CpuSeconds = ThreadCpuSeconds() - FStart;
    ComparisonCounter = nullptr;
    FCounts = nullptr;
}
