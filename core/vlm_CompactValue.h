#pragma once
// A value as an array keeps it: 16 bytes instead of the 40 of a Value, because most elements
// are numbers and an array may hold hundreds of thousands of them. A text lives in a heap
// block of its own. An empty slot (no element there) is a kind of its own, so a dense array
// needs no separate presence flags.

#include <cstdint>
#include <string>
#include <utility>

#include "vlm_MemoryBound.h"
#include "vlm_Value.h"

class TCompactValue {
public:
    TCompactValue() = default;
    ~TCompactValue() { Clear(); }
    TCompactValue(TCompactValue &&other) noexcept : FKind(other.FKind), FBits(other.FBits) {
        other.FKind = Absent;
    }
    TCompactValue &operator=(TCompactValue &&other) noexcept {
        if (this != &other) {
            Clear();
            FKind = std::exchange(other.FKind, Absent);
            FBits = other.FBits;
        }
        return *this;
    }
    TCompactValue(const TCompactValue &) = delete;
    TCompactValue &operator=(const TCompactValue &) = delete;

    bool Present() const { return FKind != Absent; }
    // Stores `value`, counting a text's block in `meter` (EMemoryBound, with nothing changed,
    // when it does not fit). A number pays one test for it.
    void Set(const Value &value, TMemoryMeter &meter) {
        if (FKind == vkText || value.IsText())
            SetText(value, meter);
        else
            SetNumber(value);
    }
    // A number or a truth in place, into a slot that holds no text (a text's block must go
    // through Set and the meter).
    void SetInteger(int64_t v) {
        FKind = vkInteger;
        FBits.Integer = v;
    }
    void SetReal(double v) {
        FKind = vkReal;
        FBits.Real = v;
    }
    void SetBoolean(bool v) {
        FKind = vkBoolean;
        FBits = Bits{};
        FBits.Boolean = v;
    }
    Value Get() const;
    // The value into `value`, numbers without a call; false (value untouched) when absent.
    bool GetInto(Value &value) const {
        switch (FKind) {
        case vkInteger:
            value = Value(FBits.Integer);
            return true;
        case vkReal:
            value = Value(FBits.Real);
            return true;
        case Absent:
            return false;
        default:
            value = Get();
            return true;
        }
    }
    // A number's kind (vkInteger, vkReal; anything else for other kinds and absence) and its
    // bits, read in place on the direct path of an evaluation.
    unsigned char RawKind() const { return FKind; }
    int64_t Integer() const { return FBits.Integer; }
    double Real() const { return FBits.Real; }
    // The bytes it keeps outside itself: a text's string and its characters.
    size_t HeapBytes() const {
        return FKind == vkText ? HeapBlock(sizeof(std::string)) + TextHeap(*FBits.Text) : 0;
    }

private:
    static constexpr unsigned char Absent = 0xFF;
    unsigned char FKind = Absent; // a TValueKind when present
    union Bits {
        int64_t Integer;
        double Real;
        bool Boolean;
        std::string *Text;
    } FBits{};

    void SetNumber(const Value &value);
    void SetText(const Value &value, TMemoryMeter &meter);
    void Clear() {
        if (FKind == vkText)
            delete FBits.Text;
        FKind = Absent;
    }
};
