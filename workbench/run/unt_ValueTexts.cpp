/*
 * Turns run values into the panels' texts, printing integers directly and every other kind through
 * the core's conversion. Texts of non-text values are cached in a fixed table, indexed by a hash
 * of kind and bits.
 */
#include "unt_ValueTexts.h"

#include <bit>

#include "unt_CoreText.h"
#include "vlm_Utils.h"

QString PanelValueText(const Value &value) {
    if (value.IsInteger())
        return QString::number(value.AsInteger());
    return FromCore(ValueToText(value));
}

const QString &TValueTexts::Text(const Value &value) {
    uint64_t bits = 0;
    switch (value.Kind()) {
    case vkInteger:
        bits = static_cast<uint64_t>(value.AsInteger());
        break;
    case vkReal:
        bits = std::bit_cast<uint64_t>(value.AsReal());
        break;
    case vkBoolean:
        bits = value.AsBoolean() ? 1 : 0;
        break;
    case vkEmpty:
        break;
    case vkText:
        // Text values bypass the table, so their reference lasts only until the next text value.
        FText = PanelValueText(value);
        return FText;
    }
    // The finaliser of splitmix64: neighbouring integers and reals of one magnitude spread.
    uint64_t h = (bits ^ uint64_t(value.Kind()) << 59) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    // Size is 4096, a power of two, so the mask keeps the hash's low 12 bits as the slot. A
    // colliding value simply overwrites the slot.
    TEntry &entry = FEntries[h & (Size - 1)];
    // A fresh slot's kind is vkText, which never reaches this point, so its first lookup always
    // misses.
    if (entry.Kind != value.Kind() || entry.Bits != bits) {
        entry.Text = PanelValueText(value);
        entry.Kind = value.Kind();
        entry.Bits = bits;
    }
    return entry.Text;
}
