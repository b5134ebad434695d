#pragma once
// The elements of one array that have one coordinate. Algorithms fill such arrays from one
// end to the other (a[1], a[2], ...), so they live in one vector indexed by the coordinate
// less the lowest one: no hash, no key, and 40 bytes an element. A coordinate far outside
// the filled range (a[1000000000] beside a[1]) goes to a hash of its own instead of making
// the vector huge.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vlm_Value.h"

class TDenseArray {
public:
    // The element at `coordinate`, or null when it was never set.
    Value *Find(int32_t coordinate);
    // The element at `coordinate`, created empty when missing; `created` tells which.
    Value &Get(int32_t coordinate, bool &created);

private:
    int64_t FLow = 0; // the coordinate of FValues[0]
    std::vector<Value> FValues;
    std::vector<unsigned char> FPresent;
    std::unordered_map<int32_t, Value> FOutliers;

    bool Covers(int64_t coordinate) const {
        return coordinate >= FLow && coordinate < FLow + static_cast<int64_t>(FValues.size());
    }
    bool Reach(int64_t coordinate);
};
