/*
 * Carries display events from the worker to the host under one mutex. Write, Variable and Element
 * all go through Add, which either puts the newer value into an event of the same variable or
 * element that is already waiting in FPending, or appends a new event and wakes the host through
 * OnWake. The host swaps out the whole batch with Take, which also starts a new generation in
 * FSlots, and then reports back with Applied or Fail. A full queue and WaitApplied block the
 * worker on FChanged until the host catches up, fails or calls Abort.
 */
#include "vlm_DisplayQueue.h"

#include <algorithm>

#include "vlm_Encoding.h"

namespace {

// An element of three or more coordinates: its upper-case name (names match without regard
// to letter case), then the coordinates as raw bytes after a separator no name can hold.
std::string DeepSlotKey(const std::string &name, const TArrayOfInteger &coords) {
    // Upper-casing makes spellings that differ only in letter case share one key; the zero byte
    // ends the name so its bytes cannot run into the coordinates.
    std::string key = UpperCase1250(name);
    key += '\0';
    key.append(reinterpret_cast<const char *>(coords.data()), coords.size() * sizeof(int32_t));
    return key;
}

} // namespace

// A capacity of zero would leave the worker waiting forever on an empty queue, so it becomes one.
TDisplayQueue::TDisplayQueue(size_t capacity) : FCapacity(capacity < 1 ? 1 : capacity) {}

TDisplayWait TDisplayQueue::Write(const std::string &text) {
    return Add(dkWrite, text, nullptr, nullptr);
}

TDisplayWait TDisplayQueue::Variable(const std::string &name, const Value &value) {
    return Add(dkVariable, name, nullptr, &value);
}

TDisplayWait TDisplayQueue::Element(const std::string &name, const TArrayOfInteger &coords,
                                    const Value &value) {
    return Add(dkElement, name, &coords, &value);
}

TDisplayWait TDisplayQueue::Add(TDisplayKind kind, const std::string &text, const TArrayOfInteger *coords,
                                const Value *value) {
    // Variables and elements of up to two coordinates use FSlots; the deep key is built before the
    // lock so its allocation does not hold up the host.
    const bool keyed = kind != dkWrite && TDisplaySlots::Keyed(coords);
    std::string deepKey;
    if (kind != dkWrite && !keyed)
        deepKey = DeepSlotKey(text, *coords);
    std::unique_lock lock(FMutex);
    if (FAborted)
        return dwAborted;
    uint32_t nameId = TDisplaySlots::None;
    if (kind != dkWrite) {
        // The first event keeps its place (the grid's row order follows it) and its
        // spelling; only the value is newer.
        size_t slot = TDisplaySlots::None;
        if (keyed) {
            nameId = FSlots.NameId(text);
            slot = FSlots.Find(nameId, coords);
        } else if (auto deep = FDeepSlots.find(deepKey); deep != FDeepSlots.end()) {
            slot = deep->second;
        }
        if (slot != TDisplaySlots::None) {
            // Only the value changes: the event keeps its place in FPending and the spelling it
            // was first announced with.
            FPending[slot].Val = *value;
            return dwApplied;
        }
    }
    // The worker waits only for a new event; an update in place never blocks. The urgent wake
    // tells the host to take the batch now.
    if (FPending.size() >= FCapacity) {
        ++FWaiting;
        Wake(true, lock);
        FChanged.wait(lock, [this] { return FPending.size() < FCapacity || FAborted; });
        --FWaiting;
        if (FAborted)
            return dwAborted;
    }
    // After a swap FPending may be empty storage, so it is sized at once like the last batch
    // (never past the capacity) instead of growing step by step.
    if (FPending.empty() && FLastBatch > 0)
        FPending.reserve(std::min(FLastBatch, FCapacity));
    TDisplayEvent &event = FPending.emplace_back();
    event.Kind = kind;
    event.Text = text;
    if (coords)
        event.Coords.Assign(*coords);
    if (value)
        event.Val = *value;
    if (keyed)
        FSlots.Insert(nameId, kind == dkElement ? coords : nullptr, uint32_t(FPending.size() - 1));
    else if (kind != dkWrite)
        FDeepSlots.emplace(std::move(deepKey), FPending.size() - 1);
    if (!FWakeSent)
        Wake(false, lock);
    return dwApplied;
}

TDisplayWait TDisplayQueue::WaitApplied() {
    std::unique_lock lock(FMutex);
    // A failure or an abort settles the wait at once; otherwise both the waiting events and a
    // taken batch not yet applied must be done.
    auto settled = [this] { return FAborted || !FFailure.empty() || (FPending.empty() && !FInFlight); };
    if (!settled()) {
        ++FWaiting;
        // If only a taken batch is outstanding, the host already has the work, so no wake is sent.
        if (!FPending.empty())
            Wake(true, lock);
        FChanged.wait(lock, settled);
        --FWaiting;
    }
    return Outcome();
}

TDisplayWait TDisplayQueue::Outcome() const {
    if (FAborted)
        return dwAborted;
    if (!FFailure.empty())
        return dwFailed;
    return dwApplied;
}

// Sends the wake-up outside the lock: the host's callback may take locks of its own.
void TDisplayQueue::Wake(bool urgent, std::unique_lock<std::mutex> &lock) {
    // An urgent wake also counts as the ordinary one, so after it no plain wake is sent until
    // Take; a plain wake does not stop a later urgent one.
    if (urgent ? FUrgentSent : FWakeSent)
        return;
    FWakeSent = true;
    if (urgent)
        FUrgentSent = true;
    if (!OnWake)
        return;
    // Another thread may change the queue while the lock is released, so callers check the state
    // again after Wake returns.
    lock.unlock();
    OnWake(urgent);
    lock.lock();
}

std::string TDisplayQueue::Failure() const {
    std::lock_guard lock(FMutex);
    return FFailure;
}

void TDisplayQueue::Reset() {
    std::lock_guard lock(FMutex);
    FPending.clear();
    FSlots.Clear();
    FDeepSlots.clear();
    FFailure.clear();
    FWakeSent = FUrgentSent = false;
}

std::vector<TDisplayEvent> TDisplayQueue::Take() {
    std::vector<TDisplayEvent> batch;
    {
        std::lock_guard lock(FMutex);
        // FPending's events go into the batch, and FSpare's storage, if an earlier Applied left
        // any, becomes the new FPending.
        batch.swap(FPending);
        FPending.swap(FSpare);
        FLastBatch = batch.size();
        // Every stored slot now points into the taken batch, so all are forgotten by one
        // generation step.
        FSlots.NewGeneration();
        if (!FDeepSlots.empty())
            FDeepSlots.clear();
        FWakeSent = FUrgentSent = false;
        if (!batch.empty())
            FInFlight = true;
    }
    FChanged.notify_all(); // room again for a worker that waited on a full queue
    return batch;
}

void TDisplayQueue::Applied() {
    {
        std::lock_guard lock(FMutex);
        FInFlight = false;
    }
    FChanged.notify_all();
}

void TDisplayQueue::Applied(std::vector<TDisplayEvent> &&batch) {
    // The vector keeps its capacity after clear, so that storage can be kept for a later batch.
    batch.clear(); // outside the lock: the values' texts are freed here
    {
        std::lock_guard lock(FMutex);
        FInFlight = false;
        if (batch.capacity() > FSpare.capacity())
            FSpare.swap(batch);
    }
    FChanged.notify_all();
}

void TDisplayQueue::Fail(const std::string &reason) {
    {
        std::lock_guard lock(FMutex);
        // Only the first failure is kept; an empty reason gets a generic text so FFailure is never
        // empty after a failure.
        if (FFailure.empty())
            FFailure = reason.empty() ? std::string("the run could not be shown") : reason;
    }
    FChanged.notify_all();
}

void TDisplayQueue::Abort() {
    {
        std::lock_guard lock(FMutex);
        FAborted = true;
    }
    FChanged.notify_all();
}

bool TDisplayQueue::WorkerWaiting() const {
    std::lock_guard lock(FMutex);
    return FWaiting > 0;
}
