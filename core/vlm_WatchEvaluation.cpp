// Watches of a run, evaluated by the run's own evaluator without changing the run: nothing is
// written, an error becomes the watch's text instead of the run's error, and a `random` in a
// watch draws from a copy of the generator. Watch texts are read as if they stood just past
// the end of the source, so their prepared forms never meet the source's. The same evaluation
// serves a past step of the timeline, on a component holding only that step's tables.

#include <cstdint>

#include "vlm_AlgorithmImpl.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Utils.h"
#include "vlm_Watches.h"

namespace {

bool MayDraw(const std::string &text) {
    return LowerCase1250(text).find("random") != std::string::npos;
}

// Whether two values of a watch are the same value: numbers and truth values compared as
// such, without making their texts.
bool SameValue(const Value &a, const Value &b) {
    if (a.Kind() != b.Kind())
        return false;
    if (a.IsReal())
        return a.AsReal() == b.AsReal();
    if (a.IsInteger())
        return a.AsInteger() == b.AsInteger();
    return ValueToText(a) == ValueToText(b);
}

bool Fires(TWatchStop stop, const TWatchResult &before, const Value &beforeValue, const TWatchResult &after,
           const Value &afterValue) {
    if (!before.Evaluated || after.Failed)
        return false;
    if (stop == wsOnChange)
        return before.Failed || !SameValue(beforeValue, afterValue);
    if (stop == wsWhenTrue)
        return after.Truth && (before.Failed || !before.Truth);
    return false;
}

} // namespace

void TAlgorithmImpl::EvaluateWatch(const std::string &text, bool mayDraw, TWatchResult &result, Value &value,
                                   bool withText) {
    const TComparisonPause notCounted;
    struct TRestore {
        TAlgorithmImpl &A;
        int Depth, Peak;
        std::unique_ptr<std::mt19937_64> Random;
        ~TRestore() {
            --A.FWatching;
            A.FDepth = Depth;
            A.FPeakDepth = Peak;
            if (Random)
                A.FRandom = *Random;
        }
    } restore{*this, FDepth, FPeakDepth, mayDraw ? std::make_unique<std::mt19937_64>(FRandom) : nullptr};
    ++FWatching;
    const TFlagScope kept(FRunOnce, false); // a watch's form is kept, whatever runs meanwhile
    result.Evaluated = true;
    result.Failed = false;
    result.Truth = false;
    try {
        value = IsBlankText(text) ? Value() : Evaluate(text, static_cast<int>(FText.size()) + 2);
        if (withText)
            result.Text = ValueToText(value);
        bool truth = false;
        result.Truth = value.IsBoolean() && TruthOfValue(value, truth) && truth;
        return;
    } catch (const EWatchError &e) {
        result.Text = e.what();
    } catch (const EPassFailure &e) {
        result.Text = e.what();
    } catch (const std::bad_alloc &) {
        result.Text = "out of memory";
    } catch (const std::exception &e) {
        result.Text = e.what();
    }
    result.Failed = true;
    value = Value();
}

void TAlgorithmImpl::TakeWatchList() {
    if (!Owner.Watches->Changed(FWatchVersion, FWatchEntries))
        return;
    FWatchLast.assign(FWatchEntries.size(), TWatchResult{});
    FWatchValues.assign(FWatchEntries.size(), Value());
    FWatchDraws.clear();
    for (const TWatchEntry &entry : FWatchEntries)
        FWatchDraws.push_back(MayDraw(entry.Text));
}

void TAlgorithmImpl::RefreshWatches() {
    TakeWatchList();
    for (size_t i = 0; i < FWatchEntries.size(); ++i)
        EvaluateWatch(FWatchEntries[i].Text, FWatchDraws[i], FWatchLast[i], FWatchValues[i], true);
    Owner.Watches->Store(FWatchVersion, FWatchLast);
}

void TAlgorithmImpl::CheckWatchpoints(int position) {
    TakeWatchList();
    TWatchTrigger trigger;
    // After every command: values are compared as values; texts are made only for the
    // watchpoint that fires.
    for (size_t i = 0; i < FWatchEntries.size(); ++i) {
        if (FWatchEntries[i].Stop == wsNever)
            continue;
        TWatchResult &last = FWatchLast[i];
        EvaluateWatch(FWatchEntries[i].Text, FWatchDraws[i], FWatchResult, FWatchValue, false);
        if (trigger.Index < 0 &&
            Fires(FWatchEntries[i].Stop, last, FWatchValues[i], FWatchResult, FWatchValue)) {
            if (!last.Failed)
                last.Text = ValueToText(FWatchValues[i]);
            trigger = {static_cast<int>(i), last.Text, ValueToText(FWatchValue)};
        }
        last.Evaluated = true;
        last.Failed = FWatchResult.Failed;
        last.Truth = FWatchResult.Truth;
        if (FWatchResult.Failed)
            last.Text = FWatchResult.Text;
        std::swap(FWatchValues[i], FWatchValue);
    }
    if (trigger.Index < 0)
        return;
    // The pause comes right after the command that made it so, at that command's line; from
    // there the run steps on or runs on as after a stop mark.
    Owner.Watches->SetTrigger(std::move(trigger));
    FMode = mdDebug;
    DebugStep(position);
}

bool TAlgorithmImpl::EvaluateWatchesNow() {
    // The worker cannot leave its pause while the gate is held here.
    std::lock_guard lock(FMutex);
    if (FStatus != rsPaused || !FPassActive || !Owner.Watches)
        return false;
    RefreshWatches();
    return true;
}

std::vector<TWatchResult> TAlgorithmImpl::WatchesIn(const THistoryState &state,
                                                    const std::vector<TWatchEntry> &watches) {
    TakePassSettings();
    // A few evaluations read their texts as they stand: nothing is worth preparing.
    FLiteralOnly = true;
    FMemory.Limit = SIZE_MAX; // the run already held all of it within its own bound
    std::vector<TWatchResult> results(watches.size());
    try {
        ++FWatching; // a failure to load reads as every watch's error
        struct TLeave {
            int &Watching;
            ~TLeave() { --Watching; }
        } leave{FWatching};
        for (const auto &[name, value] : state.Variables)
            FVariables.try_emplace(name, TVariable{name, value});
        for (const auto &[name, elements] : state.Arrays) {
            TElementName array;
            array.Upper = name;
            TArrayStore &store = *FindArray(array, true);
            for (const auto &[coords, value] : elements)
                SetInArray(store, coords, value, 0);
        }
    } catch (const std::exception &e) {
        for (TWatchResult &result : results)
            result = {true, true, false, e.what()};
        return results;
    }
    Value value;
    for (size_t i = 0; i < watches.size(); ++i)
        EvaluateWatch(watches[i].Text, MayDraw(watches[i].Text), results[i], value, true);
    return results;
}
