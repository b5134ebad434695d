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

Value *THashedArray::Find(const TArrayOfInteger &coords) {
    auto it = FValues.find(Key(coords));
    return it == FValues.end() ? nullptr : &it->second;
}

Value &THashedArray::Get(const TArrayOfInteger &coords, bool &created) {
    auto [it, inserted] = FValues.try_emplace(Key(coords));
    created = inserted;
    return it->second;
}
