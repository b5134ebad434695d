#pragma once
// Where the waiting display event of each variable and of each element of one or two
// coordinates stands in the display queue's batch. A run announces millions of changes of the
// same few variables and cells, so finding a slot must cost no allocation: names are interned
// to numbers (the few met last compared as spelled, before any upper-casing), a variable's slot
// is found by its name's number, an element of one small coordinate (0 to DenseLimit - 1) by the
// coordinate in its array's own row of slots, any other element in an open-addressed table
// keyed by the name's number and the coordinates, and taking the batch empties both by moving
// to a new generation instead of touching their entries. Elements of three or more
// coordinates are not kept here (the queue keys them itself).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "vlm_Value.h"

class TDisplaySlots {
public:
    static constexpr uint32_t None = 0xFFFFFFFFu;
    // An array's row of slots covers coordinates below DenseLimit; all rows together hold at
    // most DenseBudget slots (16 MB).
    static constexpr size_t DenseLimit = size_t(1) << 20;
    static constexpr size_t DenseBudget = size_t(1) << 21;

    // The number of a name, the same for every spelling that differs only in letter case.
    uint32_t NameId(const std::string &name);
    // The slot of a variable, or of an element of one or two coordinates (`coords` null for a
    // variable): the index stored for it in this generation, or None.
    uint32_t Find(uint32_t nameId, const TArrayOfInteger *coords) const;
    // Stores the index of a variable's or an element's event (one not found in this generation).
    void Insert(uint32_t nameId, const TArrayOfInteger *coords, uint32_t index);
    // Forgets every slot (not the names) at once.
    void NewGeneration();
    // Forgets the names too: the start of a pass.
    void Clear();

    // Whether Find and Insert take these coordinates.
    static bool Keyed(const TArrayOfInteger *coords) { return !coords || coords->size() <= 2; }

private:
    struct TKey {
        uint32_t Name = 0;
        uint32_t Count = 0; // 0 for a variable, else the coordinates plus one
        int32_t First = 0, Second = 0;
        bool operator==(const TKey &) const = default;
    };
    struct TEntry {
        TKey Key;
        uint32_t Generation = 0; // the entry is empty unless it is the table's
        uint32_t Index = 0;
    };
    static TKey KeyOf(uint32_t nameId, const TArrayOfInteger *coords);
    static size_t Hash(const TKey &key);
    void Grow();

    // A variable's slot by its name's number: no hashing for the commonest change of all.
    struct TVariableSlot {
        uint32_t Generation = 0;
        uint32_t Index = 0;
    };
    std::vector<TVariableSlot> FVariables;

    // The row of slots of an array's one-coordinate elements, by the coordinate: a sieve's
    // scattered cells cost one look at eight bytes instead of a probe of the table. A row only
    // grows, and stops growing for good when the budget refuses it, so a cell beyond its end
    // is always in the table and one within it never is.
    struct TDenseRow {
        std::vector<TVariableSlot> Slots;
        bool Frozen = false;
    };
    std::vector<TDenseRow> FDense; // by the name's number
    size_t FDenseSlots = 0;
    // The slot of a one-coordinate element in its row, or null when the cell belongs to the table.
    const TVariableSlot *DenseSlot(uint32_t nameId, int32_t coordinate) const;
    // The same for an element being inserted: grows the row when the budget allows.
    TVariableSlot *DenseSlotToInsert(uint32_t nameId, int32_t coordinate);
    std::vector<TEntry> FTable; // a power of two entries, at most half of them used
    size_t FUsed = 0;
    uint32_t FGeneration = 1;

    std::unordered_map<std::string, uint32_t> FNameIds; // by upper-case name
    struct TRecentName {
        std::string Spelling;
        uint32_t Id = None;
    };
    std::array<TRecentName, 4> FRecent;
    size_t FNextRecent = 0;
};
