#pragma once
// A drawing as an SVG picture: black lines on white, every text as text (UTF-8), so it
// prints in black and white, pastes into a worksheet and can be read back. Each shape is a
// group with its kind, line and column.

#include <string>

#include "vlm_Drawing.h"

std::string DrawingToSvg(const TDrawing &drawing);
