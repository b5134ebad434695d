#pragma once
// Paints a drawing of the core (vlm_Drawing.h) with QPainter, at the drawing's own units:
// the panel scales the painter for its zoom, the PNG export and the printout for theirs.
// Black on white; the marks of a run and of the caret come on top in colour only where the
// panel asks for them, so an export or a printout stays black and white.

#include <QFont>
#include <QSet>

#include "vlm_Drawing.h"

class QPainter;

struct TShapeMarks {
    int Current = -1;       // the shape of the command the run is paused at: lit
    int Caret = -1;         // the shape of the caret's command: outlined
    QSet<int> Stops;        // shapes whose line carries a stop mark
    bool OutOfDate = false; // the text changed and no longer checks: greyed
};

// A monospaced font whose characters are no wider than the layout assumed.
QFont DrawingFont();

void PaintDrawing(QPainter &painter, const TDrawing &drawing, const TShapeMarks &marks = {});
