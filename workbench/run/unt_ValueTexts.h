#pragma once
// The texts the run's panels show for values. A run shows the same numbers again and again (a
// sieve's 0 and 1, a matrix's thousand remainders), and turning a real into its text costs far
// more than finding that text again, so the texts of the numbers met lately are kept, by their
// kind and bits (-0 and 0 apart), in a table that forgets by overwriting. A text value is
// converted every time: comparing it would cost as much.

#include <QString>

#include <array>
#include <cstdint>

#include "vlm_Value.h"

// A value's text as the panels show it.
QString PanelValueText(const Value &value);

class TValueTexts {
public:
    // The value's text (PanelValueText); valid until the next call.
    const QString &Text(const Value &value);

private:
    struct TEntry {
        TValueKind Kind = vkText; // vkText: the entry is empty
        uint64_t Bits = 0;
        QString Text;
    };
    static constexpr size_t Size = 4096;
    std::array<TEntry, Size> FEntries;
    QString FText; // the last text value's
};
