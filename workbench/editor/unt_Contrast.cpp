/*
 * Computes the contrast ratio of two colours from their relative luminances, using the sRGB
 * linearisation. It then picks, from a fixed list of reds, the first one that reaches a target
 * ratio against a background, or else the one with the highest ratio.
 */
#include "unt_Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter luminance always goes on top, so the ratio is at least 1. For example, white on
    // black gives (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &background, const QList<QColor> &candidates, double ratio) {
    QColor best;
    double bestRatio = 0;
    for (const QColor &candidate : candidates) {
        const double r = ContrastRatio(candidate, background);
        if (r >= ratio)
            return candidate;
        if (r > bestRatio) {
            best = candidate;
            bestRatio = r;
        }
    }
    return best;
}

QColor ErrorMarkColorOn(const QColor &background) {
    return ReadableOn(background, {QColor(220, 0, 0), QColor(255, 96, 96), QColor(255, 150, 150),
                                   QColor(150, 0, 0), QColor(255, 200, 200), QColor(90, 0, 0)});
}
