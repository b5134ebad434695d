/*
 * Maps each waiting variable or element to its event's index in the queue's batch. NameId interns
 * names to small dense numbers, checking a ring of four recent spellings before it upper-cases and
 * hashes. Find and Insert then go by kind: a variable by the number straight into FVariables, a
 * one-coordinate element by the coordinate into its array's dense row, and anything else into an
 * open-addressed, linearly probed table. Each slot carries the generation it was written in, so
 * NewGeneration empties everything by raising FGeneration.
 */
#include "vlm_DisplaySlots.h"

#include <algorithm>

#include "vlm_Encoding.h"
#include "vlm_Spelling.h"

// A ring entry with Id None has not been filled yet, so it never matches.
uint32_t TDisplaySlots::NameId(const std::string &name) {
    for (const TRecentName &recent : FRecent)
        if (recent.Id != None && SameSpelling(recent.Spelling, name))
            return recent.Id;
    // Names match without regard to letter case, as the variables themselves do.
    const auto [it, added] = FNameIds.try_emplace(UpperCase1250(name), uint32_t(FNameIds.size()));
    // The ring is overwritten round-robin. try_emplace gives a new name the next dense number and
    // leaves a known name's number unchanged.
    TRecentName &slot = FRecent[FNextRecent++ % FRecent.size()];
    slot.Spelling = name;
    slot.Id = it->second;
    return it->second;
}

TDisplaySlots::TKey TDisplaySlots::KeyOf(uint32_t nameId, const TArrayOfInteger *coords) {
    TKey key;
    key.Name = nameId;
    if (coords) {
        key.Count = uint32_t(coords->size()) + 1; // an element is never its variable namesake
        // Missing coordinates become zero; Count still tells {} from {0} and {5} from {5, 0}.
        key.First = coords->empty() ? 0 : (*coords)[0];
        key.Second = coords->size() < 2 ? 0 : (*coords)[1];
    }
    return key;
}

size_t TDisplaySlots::Hash(const TKey &key) {
    // Neighbouring cells of a row (a loop over an array) stay neighbours in the table, eight
    // to a run, so they share cache lines; the runs spread over the table's low bits by the
    // finaliser of splitmix64.
    uint64_t h = (uint64_t(key.Name) << 32 | key.Count) * 0x9E3779B97F4A7C15ull;
    // First loses its low three bits here and gets them back below, so cells 8 to 15 of a row hash
    // to the same base and lie in eight consecutive entries. For example, First 10 with Second 0
    // ends in slot base + 2.
    h += uint64_t(uint32_t(key.First) >> 3) << 32 | uint32_t(key.Second);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    // The table always has at least 64 entries, so masking keeps these three low bits.
    return size_t((h ^ (h >> 31)) << 3 | (uint32_t(key.First) & 7));
}

const TDisplaySlots::TVariableSlot *TDisplaySlots::DenseSlot(uint32_t nameId, int32_t coordinate) const {
    // A negative coordinate, or an array with no row yet, always goes to the table.
    if (nameId >= FDense.size() || coordinate < 0)
        return nullptr;
    const std::vector<TVariableSlot> &slots = FDense[nameId].Slots;
    return size_t(coordinate) < slots.size() ? &slots[size_t(coordinate)] : nullptr;
}

TDisplaySlots::TVariableSlot *TDisplaySlots::DenseSlotToInsert(uint32_t nameId, int32_t coordinate) {
    // A coordinate at or past DenseLimit never gets a dense slot, and no row grows past
    // DenseLimit, so DenseSlot never finds one either.
    if (coordinate < 0 || size_t(coordinate) >= DenseLimit)
        return nullptr;
    if (nameId >= FDense.size())
        FDense.resize(size_t(nameId) + 1);
    TDenseRow &row = FDense[nameId];
    const size_t needed = size_t(coordinate) + 1;
    if (needed > row.Slots.size()) {
        if (row.Frozen)
            return nullptr;
        // The row at least doubles. For example, an empty row asked for coordinate 100 becomes 101
        // slots, and a row of 64 asked for coordinate 70 becomes 128.
        const size_t size = std::min(DenseLimit, std::max({needed, 2 * row.Slots.size(), size_t(64)}));
        const size_t growth = size - row.Slots.size();
        if (FDenseSlots + growth > DenseBudget) {
            row.Frozen = true; // its cells beyond the end are in the table from now on
            return nullptr;
        }
        row.Slots.resize(size);
        FDenseSlots += growth;
    }
    return &row.Slots[size_t(coordinate)];
}

uint32_t TDisplaySlots::Find(uint32_t nameId, const TArrayOfInteger *coords) const {
    if (!coords) {
        // A number past FVariables, or a slot from an older generation, means nothing is waiting.
        const bool known = nameId < FVariables.size() && FVariables[nameId].Generation == FGeneration;
        return known ? FVariables[nameId].Index : None;
    }
    if (coords->size() == 1)
        if (const TVariableSlot *slot = DenseSlot(nameId, (*coords)[0]))
            return slot->Generation == FGeneration ? slot->Index : None;
    // This returns before the mask is computed, which would otherwise be taken from an empty
    // table.
    if (FUsed == 0)
        return None;
    const TKey key = KeyOf(nameId, coords);
    const size_t mask = FTable.size() - 1;
    // Keeping the table at most half full means this probe always reaches an empty entry and ends.
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        const TEntry &entry = FTable[i];
        // An entry of an older generation counts as empty, which ends the probe cluster.
        if (entry.Generation != FGeneration)
            return None;
        if (entry.Key == key)
            return entry.Index;
    }
}

void TDisplaySlots::Insert(uint32_t nameId, const TArrayOfInteger *coords, uint32_t index) {
    if (!coords) {
        if (nameId >= FVariables.size())
            FVariables.resize(size_t(nameId) + 1);
        FVariables[nameId] = {FGeneration, index};
        return;
    }
    if (coords->size() == 1)
        if (TVariableSlot *slot = DenseSlotToInsert(nameId, (*coords)[0])) {
            *slot = {FGeneration, index};
            return;
        }
    // Growing keeps FUsed at most half the table. The first insert into an empty table makes 64
    // entries.
    if (2 * (FUsed + 1) > FTable.size())
        Grow();
    const TKey key = KeyOf(nameId, coords);
    const size_t mask = FTable.size() - 1;
    size_t i = Hash(key) & mask;
    // Insert does not look for an equal key; the caller has already found none in this generation.
    while (FTable[i].Generation == FGeneration)
        i = (i + 1) & mask;
    FTable[i] = {key, FGeneration, index};
    ++FUsed;
}

void TDisplaySlots::Grow() {
    // Only entries of the current generation are moved into the new table; stale ones are dropped.
    std::vector<TEntry> old(FTable.empty() ? 64 : 2 * FTable.size());
    old.swap(FTable);
    const size_t mask = FTable.size() - 1;
    for (const TEntry &entry : old) {
        if (entry.Generation != FGeneration)
            continue;
        size_t i = Hash(entry.Key) & mask;
        while (FTable[i].Generation == FGeneration)
            i = (i + 1) & mask;
        FTable[i] = entry;
    }
}

void TDisplaySlots::NewGeneration() {
    FUsed = 0;
    // The table keeps its size across generations; only the count of used entries starts again.
    if (++FGeneration == 0) {
        // After four thousand million batches an old entry could pass for a new one.
        for (TEntry &entry : FTable)
            entry.Generation = 0;
        for (TVariableSlot &slot : FVariables)
            slot.Generation = 0;
        for (TDenseRow &row : FDense)
            for (TVariableSlot &slot : row.Slots)
                slot.Generation = 0;
        // Generation 0 is never current, so every entry reset to 0 reads as empty, just like a
        // default TEntry.
        FGeneration = 1;
    }
}

void TDisplaySlots::Clear() {
    // FTable keeps its storage; the new generation is what makes its entries read as empty.
    NewGeneration();
    FVariables.clear();
    FDense.clear();
    FDenseSlots = 0;
    FNameIds.clear();
    // Sets every recent Id back to None, so no old spelling matches a number that is no longer
    // valid.
    FRecent = {};
}
