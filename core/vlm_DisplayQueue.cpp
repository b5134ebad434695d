#include "vlm_DisplayQueue.h"

#include "vlm_Encoding.h"

namespace {

// Names match without regard to letter case, as the variables themselves do; the
// coordinates follow the name as raw bytes after a separator no name can hold.
std::string SlotKey(TDisplayKind kind, const std::string &name, const TArrayOfInteger *coords) {
    std::string key = UpperCase1250(name);
    if (kind == dkElement && coords) {
        key += '\0';
        key.append(reinterpret_cast<const char *>(coords->data()), coords->size() * sizeof(int32_t));
    }
    return key;
}

} // namespace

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
    std::string key;
    if (kind != dkWrite)
        key = SlotKey(kind, text, coords);
    std::unique_lock lock(FMutex);
    if (FAborted)
        return dwAborted;
    if (kind != dkWrite) {
        auto slot = FSlots.find(key);
        if (slot != FSlots.end()) {
            // The first event keeps its place (the grid's row order follows it) and its
            // spelling; only the value is newer.
            FPending[slot->second].Val = *value;
            return dwApplied;
        }
    }
    if (FPending.size() >= FCapacity) {
        ++FWaiting;
        Wake(true, lock);
        FChanged.wait(lock, [this] { return FPending.size() < FCapacity || FAborted; });
        --FWaiting;
        if (FAborted)
            return dwAborted;
    }
    TDisplayEvent &event = FPending.emplace_back();
    event.Kind = kind;
    event.Text = text;
    if (coords)
        event.Coords = *coords;
    if (value)
        event.Val = *value;
    if (kind != dkWrite)
        FSlots.emplace(std::move(key), FPending.size() - 1);
    if (!FWakeSent)
        Wake(false, lock);
    return dwApplied;
}

TDisplayWait TDisplayQueue::WaitApplied() {
    std::unique_lock lock(FMutex);
    auto settled = [this] { return FAborted || !FFailure.empty() || (FPending.empty() && !FInFlight); };
    if (!settled()) {
        ++FWaiting;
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
    if (urgent ? FUrgentSent : FWakeSent)
        return;
    FWakeSent = true;
    if (urgent)
        FUrgentSent = true;
    if (!OnWake)
        return;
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
    FSlots.clear();
    FFailure.clear();
    FWakeSent = FUrgentSent = false;
}

std::vector<TDisplayEvent> TDisplayQueue::Take() {
    std::vector<TDisplayEvent> batch;
    {
        std::lock_guard lock(FMutex);
        batch.swap(FPending);
        FSlots.clear();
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

void TDisplayQueue::Fail(const std::string &reason) {
    {
        std::lock_guard lock(FMutex);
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
