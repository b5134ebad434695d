#pragma once
// Display events of a run on their way from the worker to the host: writes, variable changes
// and element changes, which need no answer. The worker adds them without waiting for the
// host, and the host takes them in batches. A variable or an element that is still waiting
// takes a newer value in its place, so a fast loop costs the host one update per batch
// instead of one per iteration; written lines all stay, in order. Finding the waiting event
// of a variable or a cell allocates nothing (TDisplaySlots), nor does a new cell's event
// (TDisplayCoords), so announcing a change costs the worker little more than the lock.
//
// The worker waits only when the queue is full, and at the points where the user can look
// or act (a pause, a read, an error, the end of a pass), until the host has applied
// everything added before.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "vlm_DisplayCoords.h"
#include "vlm_DisplaySlots.h"
#include "vlm_Value.h"

enum TDisplayKind : unsigned char { dkWrite, dkVariable, dkElement };

struct TDisplayEvent {
    TDisplayKind Kind = dkWrite;
    std::string Text;      // the written text, or the name as the command spells it
    TDisplayCoords Coords; // an element's coordinates, up to two in place
    Value Val;             // a variable's or an element's new value
};

enum TDisplayWait : unsigned char { dwApplied, dwAborted, dwFailed };

class TDisplayQueue {
public:
    explicit TDisplayQueue(size_t capacity = 65536);
    TDisplayQueue(const TDisplayQueue &) = delete;
    TDisplayQueue &operator=(const TDisplayQueue &) = delete;

    // --- The worker's side. Each returns dwApplied when it went through.
    TDisplayWait Write(const std::string &text);
    TDisplayWait Variable(const std::string &name, const Value &value);
    TDisplayWait Element(const std::string &name, const TArrayOfInteger &coords, const Value &value);
    // Waits until the host has applied everything added so far.
    TDisplayWait WaitApplied();
    // Why applying failed (dwFailed); empty otherwise.
    std::string Failure() const;
    // Empties the queue and forgets a failure; the start of a pass.
    void Reset();

    // --- The host's side.
    // Everything waiting, oldest first. The batch counts as not yet applied until Applied().
    std::vector<TDisplayEvent> Take();
    void Applied();
    // The same, handing the applied batch back: its storage holds the next batch, so the
    // worker fills memory already mapped instead of a new block each time.
    void Applied(std::vector<TDisplayEvent> &&batch);
    // Applying failed: the worker ends its pass at the next point where it waits.
    void Fail(const std::string &reason);
    // Every wait, now and later, returns dwAborted: the host is going away.
    void Abort();
    // True while the worker waits for the host, which should then apply without delay.
    bool WorkerWaiting() const;

    // Called on the worker, outside the queue's lock, when the host has work: the first
    // event after the queue was taken (urgent = false), or the worker starting to wait for
    // the host (urgent = true). Each is sent once until the host takes the queue.
    std::function<void(bool urgent)> OnWake;

private:
    TDisplayWait Add(TDisplayKind kind, const std::string &text, const TArrayOfInteger *coords,
                     const Value *value);
    TDisplayWait Outcome() const; // under FMutex
    void Wake(bool urgent, std::unique_lock<std::mutex> &lock);

    const size_t FCapacity;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TDisplayEvent> FPending;
    std::vector<TDisplayEvent> FSpare; // an applied batch's storage, empty, for the next one
    // Where the waiting event of each variable or element stands in FPending; elements of
    // three or more coordinates by their upper-case name with the coordinates.
    TDisplaySlots FSlots;
    std::unordered_map<std::string, size_t> FDeepSlots;
    size_t FLastBatch = 0;  // the size of the batch taken last, to make room at once
    bool FInFlight = false; // taken by the host, not yet applied
    bool FWakeSent = false, FUrgentSent = false;
    int FWaiting = 0;
    bool FAborted = false;
    std::string FFailure;
};
