/*
 * Finds or makes the slot of two coordinates in the open-addressed pair table. Entry probes from
 * the key's Fibonacci home. Grow rehashes into a doubled block and charges the meter only for the
 * difference.
 */
#include "vlm_PairTable.h"

#include <bit>

TCompactValue &TPairTable::Entry(int32_t first, int32_t second, TMemoryMeter &meter) {
    const uint64_t key = Key(first, second);
    // The Free key marks empty slots, so it cannot sit in the block: it gets its own value,
    // charged once.
    if (key == Free) {
        if (!FAtFree) {
            constexpr size_t block = HeapBlock(sizeof(TCompactValue));
            if (block > meter.Room())
                throw EMemoryBound{};
            FAtFree = std::make_unique<TCompactValue>();
            meter.Used += block;
        }
        return *FAtFree;
    }
    // With 16 slots and 11 entries, 4 * 12 = 48 <= 48, so a twelfth fits; a thirteenth (52 > 48)
    // takes the path below.
    if (FSlots && 4 * (FCount + 1) <= 3 * (FMask + 1)) {
        // Room for one more without growing: the probe that misses the key ends on its slot.
        size_t i = Home(key);
        for (; FSlots[i].Key != Free; i = (i + 1) & FMask)
            if (FSlots[i].Key == key)
                return FSlots[i].Value;
        FSlots[i].Key = key;
        ++FCount;
        return FSlots[i].Value;
    }
    // An existing key is returned first, so a lookup of a present element never doubles the block.
    if (TCompactValue *present = const_cast<TCompactValue *>(Find(first, second)))
        return *present;
    Grow(meter);
    size_t i = Home(key);
    while (FSlots[i].Key != Free)
        i = (i + 1) & FMask;
    FSlots[i].Key = key;
    ++FCount;
    return FSlots[i].Value;
}

void TPairTable::Grow(TMemoryMeter &meter) {
    const size_t before = FSlots ? FMask + 1 : 0;
    const size_t after = before ? 2 * before : 16;
    const size_t oldBlock = before ? HeapBlock(before * sizeof(TSlot)) : 0;
    const size_t newBlock = HeapBlock(after * sizeof(TSlot));
    if (newBlock > meter.Room()) // the old block lives on while the slots move
        throw EMemoryBound{};
    auto fresh = std::make_unique<TSlot[]>(after); // the table stays as it was if this fails
    std::swap(FSlots, fresh);
    FMask = after - 1;
    // Home keeps the top log2(after) bits of the product: 16 slots give a shift of 60.
    FShift = 64 - std::countr_zero(after);
    for (size_t k = 0; k < before; ++k) {
        TSlot &from = fresh[k];
        if (from.Key == Free)
            continue;
        size_t i = Home(from.Key);
        while (FSlots[i].Key != Free)
            i = (i + 1) & FMask;
        FSlots[i].Key = from.Key;
        FSlots[i].Value = std::move(from.Value);
    }
    // The meter now holds the new block in place of the old one.
    meter.Used = meter.Used + newBlock - oldBlock;
}
