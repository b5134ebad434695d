#pragma once
// The appearance values that the windows and the stored settings share: the six line
// colours of an editor, the style of one highlighting rule, and the font style bits.
// Plain values without any window, so the settings file can carry them.

#include <QColor>
#include <QtGlobal>

// The six line colours of step "line colours": current line, stop line (stop mark on a
// command line), invalid stop line (stop mark on a line without command).
struct TLineColors {
    QColor ActiveLineForeground = QColor(255, 255, 255);
    QColor ActiveLineBackground = QColor(0, 0, 255);
    QColor StopLineForeground = QColor(255, 255, 255);
    QColor StopLineBackground = QColor(255, 0, 0);
    QColor InvalidStopLineForeground = QColor(255, 255, 255);
    QColor InvalidStopLineBackground = QColor(128, 128, 128);

    bool operator==(const TLineColors &) const = default;
};

// Font style bits, as the settings file stores them.
enum TFontStyleBit : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
constexpr quint8 FontStyleMask = fsBold | fsItalic | fsUnderline | fsStrikeOut;

struct TRuleStyle {
    QColor Foreground;
    QColor Background;
    quint8 FontStyle = 0;

    bool operator==(const TRuleStyle &) const = default;
};
