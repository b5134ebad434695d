/*
 * Stores and reads back a compact slot: numbers and truths live in the union's bits, a text in its
 * own heap block whose bytes go through the memory meter.
 */
#include "vlm_CompactValue.h"

void TCompactValue::SetNumber(const Value &value) {
    // Zeroed first, so a truth leaves no stale bytes of an earlier number, and any other kind
    // keeps zeros.
    Bits bits{};
    switch (value.Kind()) {
    case vkInteger:
        bits.Integer = value.AsInteger();
        break;
    case vkReal:
        bits.Real = value.AsReal();
        break;
    case vkBoolean:
        bits.Boolean = value.AsBoolean();
        break;
    default:
        break;
    }
    FKind = static_cast<unsigned char>(value.Kind());
    FBits = bits;
}

void TCompactValue::SetText(const Value &value, TMemoryMeter &meter) {
    const size_t before = HeapBytes();
    if (value.IsText()) {
        const size_t needed = HeapBlock(sizeof(std::string)) + TextHeap(value.AsText());
        // Only growth is checked against the room, and before any change, so a throw leaves the
        // slot as it was.
        if (needed > before && needed - before > meter.Room())
            throw EMemoryBound{};
        if (FKind == vkText) {
            *FBits.Text = value.AsText(); // reuse the block
        } else {
            // The new block is built before Clear, so a failing allocation keeps the old value.
            std::string *text = new std::string(value.AsText());
            Clear();
            FKind = vkText;
            FBits.Text = text;
        }
    } else {
        Clear();
        SetNumber(value);
    }
    meter.Used = meter.Used + HeapBytes() - before;
}

Value TCompactValue::Get() const {
    switch (FKind) {
    case vkInteger:
        return Value(FBits.Integer);
    case vkReal:
        return Value(FBits.Real);
    case vkBoolean:
        return Value(FBits.Boolean);
    case vkText:
        return Value(*FBits.Text);
    default:
        return Value();
    }
}
