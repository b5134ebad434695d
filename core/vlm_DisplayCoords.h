#pragma once
// An element's coordinates in a display event. Nearly every array a program shows has one or
// two coordinates, and a run announces a new cell millions of times, so up to two are held
// in place: announcing a cell allocates nothing on the worker and frees nothing on the host.
// Three or more go to a vector.

#include <array>
#include <cstddef>
#include <cstdint>

#include "vlm_Value.h"

class TDisplayCoords {
public:
    TDisplayCoords() = default;
    explicit TDisplayCoords(const TArrayOfInteger &coords) { Assign(coords); }

    void Assign(const TArrayOfInteger &coords) {
        FCount = coords.size();
        if (FCount <= InPlace) {
            for (size_t i = 0; i < FCount; ++i)
                FInPlace[i] = coords[i];
            FMore.clear();
        } else {
            FMore = coords;
        }
    }

    size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }
    const int32_t *begin() const { return FCount <= InPlace ? FInPlace.data() : FMore.data(); }
    const int32_t *end() const { return begin() + FCount; }
    int32_t operator[](size_t i) const { return begin()[i]; }

private:
    static constexpr size_t InPlace = 2;
    size_t FCount = 0;
    std::array<int32_t, InPlace> FInPlace{};
    TArrayOfInteger FMore; // only with more than InPlace coordinates
};
