#pragma once
// The elements of one array that have more than one coordinate. Their coordinates seldom
// fill a block, so they live in hashes: two coordinates (the common table) in a flat table of
// their own (TPairTable), more of them packed four bytes each into a string key.

#include <string>
#include <unordered_map>

#include "vlm_CompactValue.h"
#include "vlm_DenseArray.h"
#include "vlm_PairTable.h"

class THashedArray {
public:
    bool Find(const TArrayOfInteger &coords, Value &value) const;
    // The same for two coordinates, without a list.
    bool FindPair(int32_t first, int32_t second, Value &value) const;
    // The slot of two coordinates, read in place; null where there is none.
    const TCompactValue *PeekPair(int32_t first, int32_t second) const { return FPairs.Find(first, second); }
    bool Contains(const TArrayOfInteger &coords) const;
    // Stores the value and counts what it takes in `meter`; EMemoryBound, with the array as it
    // was, when a block it needs does not fit.
    void Set(const TArrayOfInteger &coords, const Value &value, TMemoryMeter &meter);
    // The same for two coordinates, without a list.
    void SetPair(int32_t first, int32_t second, const Value &value, TMemoryMeter &meter);
    // The slot of two coordinates to set a number into in place (TCompactValue::SetInteger...),
    // made absent when missing; EMemoryBound, with the array as it was, when it does not fit.
    TCompactValue &PlacePair(int32_t first, int32_t second, TMemoryMeter &meter) {
        return FPairs.Entry(first, second, meter);
    }

private:
    TPairTable FPairs;
    std::unordered_map<std::string, TCompactValue> FLonger;
    const TCompactValue *Slot(const TArrayOfInteger &coords) const;
    static std::string Key(const TArrayOfInteger &coords);
    template <class Map, class K>
    static TCompactValue &Entry(Map &map, K &&key, size_t node, TMemoryMeter &meter);
};

// Every element of one name: those of one coordinate and those of more, which are distinct
// elements even where the first coordinates agree.
struct TArrayStore {
    TDenseArray One;
    THashedArray Many;
};
