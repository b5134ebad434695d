#pragma once
// The elements of one array that have more than one coordinate. Their coordinates seldom
// fill a block, so they live in a hash keyed by the coordinates packed four bytes each; a key
// of up to three coordinates fits in the string without a heap block of its own.

#include <string>
#include <unordered_map>

#include "vlm_DenseArray.h"
#include "vlm_Value.h"

class THashedArray {
public:
    Value *Find(const TArrayOfInteger &coords);
    Value &Get(const TArrayOfInteger &coords, bool &created);

private:
    std::unordered_map<std::string, Value> FValues;
    static std::string Key(const TArrayOfInteger &coords);
};

// Every element of one name: those of one coordinate and those of more, which are distinct
// elements even where the first coordinates agree.
struct TArrayStore {
    TDenseArray One;
    THashedArray Many;
};
