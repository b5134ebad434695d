#pragma once
// Colours that stay readable on a background the user chose: the contrast ratio of two colours
// as accessibility guidelines define it (1 to 21), and a mark colour picked to reach a ratio.

#include <QColor>
#include <QList>

// (L1 + 0.05) / (L2 + 0.05) of the two colours' relative luminances, the lighter one above.
double ContrastRatio(const QColor &a, const QColor &b);

// The first of `candidates` whose contrast with `background` reaches `ratio`, else the one
// with the highest contrast.
QColor ReadableOn(const QColor &background, const QList<QColor> &candidates, double ratio = 4.5);

// The red of an error mark (the live check's underline) readable on `background`: a dark red on
// a light background, a light red on a dark one (the default navy).
QColor ErrorMarkColorOn(const QColor &background);
