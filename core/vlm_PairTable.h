#pragma once
// The elements of two coordinates of one array (a table's m[i, j]), in one flat block of
// slots found by open addressing: a key packed from both coordinates, a multiplicative hash,
// the next slot where one is taken. No block per element, so setting and reading one is a
// hash and, as a rule, one probe. The block doubles when three quarters of it are taken;
// the new block is asked of the memory bound before anything moves.

#include <cstdint>
#include <memory>

#include "vlm_CompactValue.h"

class TPairTable {
public:
    // The slot of two coordinates; null where there is none.
    const TCompactValue *Find(int32_t first, int32_t second) const {
        const uint64_t key = Key(first, second);
        if (key == Free)
            return FAtFree.get();
        if (!FSlots)
            return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & FMask) {
            const TSlot &slot = FSlots[i];
            if (slot.Key == key)
                return &slot.Value;
            if (slot.Key == Free)
                return nullptr;
        }
    }
    // The slot of two coordinates, made (absent) when missing: EMemoryBound, with the table
    // as it was, when the block it needs does not fit.
    TCompactValue &Entry(int32_t first, int32_t second, TMemoryMeter &meter);

private:
    struct TSlot {
        uint64_t Key = Free;
        TCompactValue Value;
    };
    // The key of both coordinates at their least, which marks a free slot; that one element
    // lives beside the block.
    static constexpr uint64_t Free = 0x8000000080000000ULL;
    std::unique_ptr<TSlot[]> FSlots;
    size_t FMask = 0; // the block's slots less one (a power of two less one)
    size_t FCount = 0;
    int FShift = 64;
    std::unique_ptr<TCompactValue> FAtFree;

    static uint64_t Key(int32_t first, int32_t second) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) | static_cast<uint32_t>(second);
    }
    // Fibonacci hashing: the top bits of the key times 2^64 / phi, which spreads rows and
    // columns that differ in a few low bits.
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> FShift); }
    void Grow(TMemoryMeter &meter);
};
