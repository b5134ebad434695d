#pragma once
// The one escape of a text for XML and HTML (the grade reports, the SVG of a drawing and of a
// growth plot): the five characters markup gives a meaning to become entities; every other
// character is kept as it is, so what a writer must leave out (control characters in XML 1.0)
// is that writer's to say.

#include <string>

std::string MarkupEscaped(const std::string &text);
