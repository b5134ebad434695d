// Writes a drawing as SVG with nothing but the standard library.

#include "vlm_DrawingSvg.h"

#include <cstdio>

#include "vlm_Encoding.h"
#include "vlm_Markup.h"

namespace {

// Rounds to one decimal and drops a trailing ".0", so 12.0 prints as "12" and 7.25 as "7.2" or
// "7.3", whichever snprintf rounds to; this keeps coordinates short.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    std::string text = buffer;
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

// Keeps every byte from 0x20 up, which includes each byte of a multibyte UTF-8 sequence, and tab;
// newline and carriage return are dropped with the other controls.
std::string Escaped(const std::string &utf8) {
    std::string kept;
    for (char c : utf8)
        // Control characters have no place in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
            kept += c;
    return MarkupEscaped(kept);
}

const char *AnchorName(TLabelAnchor anchor) {
    return anchor == laStart ? "start" : anchor == laEnd ? "end" : "middle";
}

// Indexed by the enumerator's value, so the names must follow TShapeKind's order; the flowchart's
// limit and the structogram's loop both come out as "loop".
const char *KindName(TShapeKind kind) {
    static const char *const names[] = {"terminal", "process",   "io",     "decision",
                                        "loop",     "statement", "branch", "loop"};
    return names[kind];
}

// Space-separated "x,y" pairs, the form of SVG's points attribute; no points give an empty string.
std::string Points(const std::vector<TDrawPoint> &points) {
    std::string out;
    for (const TDrawPoint &p : points)
        out += (out.empty() ? "" : " ") + Number(p.X) + "," + Number(p.Y);
    return out;
}

// The extra attributes go straight after text-anchor's closing quote, so they must begin with a
// blank.
std::string Text(const std::string &cp1250, TDrawPoint at, TLabelAnchor anchor, const char *extra = "") {
    return "<text x=\"" + Number(at.X) + "\" y=\"" + Number(at.Y) + "\" text-anchor=\"" + AnchorName(anchor) +
           "\"" + extra + ">" + Escaped(Cp1250ToUtf8(cp1250)) + "</text>\n";
}

} // namespace

// Edges are written before shapes, so each shape's white fill covers the line ends beneath it, and
// labels come last so nothing hides them; the marker's refX of 10 puts the arrow's tip on each
// polyline's last point.
std::string DrawingToSvg(const TDrawing &d) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(d.Width) + "\" height=\"" +
           Number(d.Height) + "\" viewBox=\"0 0 " + Number(d.Width) + " " + Number(d.Height) + "\">\n";
    out += "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"8\" "
           "markerHeight=\"8\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" "
           "fill=\"black\"/></marker></defs>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += "<g font-family=\"DejaVu Sans Mono, monospace\" font-size=\"" + Number(DrawFontSize) +
           "\" fill=\"black\">\n";
    for (const TEdge &e : d.Edges)
        out += "<polyline class=\"edge\" points=\"" + Points(e.Points) +
               "\" fill=\"none\" stroke=\"black\" marker-end=\"url(#arrow)\"/>\n";
    for (const TShape &s : d.Shapes) {
        out += "<g class=\"shape\" data-kind=\"" + std::string(KindName(s.Kind)) + "\"";
        if (s.Line)
            out += " data-line=\"" + std::to_string(s.Line) + "\" data-column=\"" + std::to_string(s.Column) +
                   "\"";
        out += ">\n";
        const TDrawRect &b = s.Box;
        const std::vector<TDrawPoint> outline = ShapeOutline(s);
        // No outline means a terminal: a rectangle whose corner radius is half its height gives
        // round ends, e.g. height 32 gives rx 16.
        if (outline.empty())
            out += "<rect x=\"" + Number(b.X) + "\" y=\"" + Number(b.Y) + "\" width=\"" + Number(b.W) +
                   "\" height=\"" + Number(b.H) + "\" rx=\"" + Number(b.H / 2) +
                   "\" fill=\"white\" stroke=\"black\"/>\n";
        else
            out += "<polygon points=\"" + Points(outline) + "\" fill=\"white\" stroke=\"black\"/>\n";
        for (const auto &[from, to] : ShapeInnerLines(s))
            out += "<line x1=\"" + Number(from.X) + "\" y1=\"" + Number(from.Y) + "\" x2=\"" + Number(to.X) +
                   "\" y2=\"" + Number(to.Y) + "\" stroke=\"black\"/>\n";
        for (size_t i = 0; i < s.Text.size(); ++i)
            out += Text(s.Text[i], TextLinePoint(s, i), s.TextAlign);
        out += "</g>\n";
    }
    for (const TDrawLabel &l : d.Labels)
        out += Text(l.Text, l.At, l.Anchor, " class=\"label\" font-style=\"italic\"");
    out += "</g>\n</svg>\n";
    return out;
}
