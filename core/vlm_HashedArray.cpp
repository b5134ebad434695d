#include "vlm_HashedArray.h"

std::string THashedArray::Key(const TArrayOfInteger &coords) {
    std::string key(coords.size() * 4, '\0');
    for (size_t i = 0; i < coords.size(); ++i) {
        const auto u = static_cast<uint32_t>(coords[i]);
        for (int b = 0; b < 4; ++b)
            key[i * 4 + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
    }
    return key;
}

const TCompactValue *THashedArray::Slot(const TArrayOfInteger &coords) const {
    if (coords.size() == 2)
        return FPairs.Find(coords[0], coords[1]);
    auto it = FLonger.find(Key(coords));
    return it == FLonger.end() ? nullptr : &it->second;
}

bool THashedArray::Find(const TArrayOfInteger &coords, Value &value) const {
    const TCompactValue *slot = Slot(coords);
    if (!slot || !slot->Present())
        return false;
    value = slot->Get();
    return true;
}

bool THashedArray::FindPair(int32_t first, int32_t second, Value &value) const {
    const TCompactValue *slot = FPairs.Find(first, second);
    return slot && slot->GetInto(value);
}

bool THashedArray::Contains(const TArrayOfInteger &coords) const {
    const TCompactValue *slot = Slot(coords);
    return slot && slot->Present();
}

// The entry of `key`, made when missing: `node` bytes for the entry and perhaps a bigger
// bucket table, asked of the bound first.
template <class Map, class K>
TCompactValue &THashedArray::Entry(Map &map, K &&key, size_t node, TMemoryMeter &meter) {
    auto it = map.find(key);
    if (it != map.end())
        return it->second;
    const size_t buckets = BucketBytes(map);
    if (node + GrowthOfBuckets(map) > meter.Room())
        throw EMemoryBound{};
    TCompactValue &slot = map[std::forward<K>(key)];
    meter.Used = meter.Used + node + BucketBytes(map) - buckets;
    return slot;
}

void THashedArray::Set(const TArrayOfInteger &coords, const Value &value, TMemoryMeter &meter) {
    // An entry: the link, the key (a longer key's string and its characters), the value, and
    // for a string key its remembered hash.
    if (coords.size() == 2) {
        SetPair(coords[0], coords[1], value, meter);
        return;
    }
    std::string key = Key(coords);
    const size_t node =
        HeapBlock(sizeof(void *) + sizeof(std::string) + sizeof(TCompactValue) + sizeof(size_t)) +
        (key.size() > 15 ? HeapBlock(key.size() + 1) : 0);
    Entry(FLonger, std::move(key), node, meter).Set(value, meter);
}

void THashedArray::SetPair(int32_t first, int32_t second, const Value &value, TMemoryMeter &meter) {
    FPairs.Entry(first, second, meter).Set(value, meter);
}
