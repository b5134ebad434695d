#pragma once
// The elements of one array that have one coordinate. Algorithms fill such arrays from one
// end to the other (a[1], a[2], ...), so they live in one vector indexed by the coordinate
// less the lowest one: no hash, no key, and 16 bytes an element. A coordinate far outside
// the filled range (a[1000000000] beside a[1]) goes to a hash of its own instead of making
// the vector huge.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vlm_CompactValue.h"

class TDenseArray {
public:
    // The element at `coordinate` into `value`; false when it was never set.
    bool Find(int32_t coordinate, Value &value) const {
        if (Covers(coordinate)) // the common case inline: it lies on every element's path
            return FValues[static_cast<size_t>(coordinate - FLow)].GetInto(value);
        return FindOutlier(coordinate, value);
    }
    // The slot at `coordinate` inside the filled range, read in place; null elsewhere (an
    // outlier is then found by Find).
    [[gnu::always_inline]] const TCompactValue *Peek(int32_t coordinate) const {
        return Covers(coordinate) ? &FValues[static_cast<size_t>(coordinate - FLow)] : nullptr;
    }
    // The same slot to set a number into in place (TCompactValue::SetInteger...); null
    // elsewhere, where Set must widen the range or find the outlier.
    [[gnu::always_inline]] TCompactValue *Place(int32_t coordinate) {
        return Covers(coordinate) ? &FValues[static_cast<size_t>(coordinate - FLow)] : nullptr;
    }
    // The slot just above the filled range, made (absent) where the vector has room for it
    // and no outlier waits to move in: the next element of an array filled upwards, which
    // takes no new block. Null elsewhere, where Set must do it.
    [[gnu::always_inline]] TCompactValue *PlaceNext(int32_t coordinate) {
        if (coordinate != FLow + static_cast<int64_t>(FValues.size()) || FValues.empty() ||
            FValues.size() == FValues.capacity() || !FOutliers.empty())
            return nullptr;
        return &FValues.emplace_back();
    }
    bool Contains(int32_t coordinate) const;
    // Stores the value and counts what it takes in `meter`; EMemoryBound, with the array as it
    // was, when a block it needs does not fit.
    void Set(int32_t coordinate, const Value &value, TMemoryMeter &meter);

private:
    int64_t FLow = 0; // the coordinate of FValues[0]
    std::vector<TCompactValue> FValues;
    std::unordered_map<int32_t, TCompactValue> FOutliers;

    [[gnu::always_inline]] bool Covers(int64_t coordinate) const {
        return coordinate >= FLow && coordinate < FLow + static_cast<int64_t>(FValues.size());
    }
    const TCompactValue *Slot(int32_t coordinate) const;
    bool FindOutlier(int32_t coordinate, Value &value) const;
    bool Reach(int64_t coordinate, TMemoryMeter &meter);
    void Grow(size_t needed, TMemoryMeter &meter);
    TCompactValue &Outlier(int32_t coordinate, TMemoryMeter &meter);
};
