#include "vlm_CompactValue.h"

void TCompactValue::Set(const Value &value) {
    if (value.IsText() && FKind == vkText) {
        *FBits.Text = value.AsText(); // reuse the block
        return;
    }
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
    case vkText:
        bits.Text = new std::string(value.AsText());
        break;
    case vkEmpty:
        break;
    }
    Clear();
    FKind = static_cast<unsigned char>(value.Kind());
    FBits = bits;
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
