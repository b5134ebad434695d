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
    if (coords.size() == 2) {
        auto it = FPairs.find(PairKey(coords));
        return it == FPairs.end() ? nullptr : &it->second;
    }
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
    auto it = FPairs.find(PairKey(first, second));
    return it != FPairs.end() && it->second.GetInto(value);
}

bool THashedArray::Contains(const TArrayOfInteger &coords) const {
    const TCompactValue *slot = Slot(coords);
    return slot && slot->Present();
}

void THashedArray::Set(const TArrayOfInteger &coords, const Value &value) {
    if (coords.size() == 2)
        FPairs[PairKey(coords)].Set(value);
    else
        FLonger[Key(coords)].Set(value);
}
