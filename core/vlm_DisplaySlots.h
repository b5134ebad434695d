#pragma once
// Where the waiting display event of each variable and of each element of one or two
// coordinates stands in the display queue's batch. A run announces millions of changes of the
// same few variables and cells, so finding a slot must cost no allocation: names are interned
// to numbers (the few met last compared as spelled, before any upper-casing), a variable's slot
// is found by its name's number, an element's in an open-addressed table keyed by the name's
// number and the coordinates, and taking
// the batch empties the table by moving to a new generation instead of touching its entries.
// Elements of three or more coordinates are not kept here (the queue keys them itself).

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
