/*
 * Paints a core drawing with QPainter in layered order: edges first as polylines with filled
 * arrowheads, then each shape filled white over them with its highlight, inner lines, text and
 * stop dot, then the caret's dashed outline above every shape, then italic labels on top. Outline
 * turns the core's outline points into a closed polygon, and LitArea narrows branches and loops to
 * their header. The ink turns grey when the marks say the drawing is out of date. The painter is
 * saved and restored, so the caller's own pen, brush, font and transform survive the call.
 */
#include "unt_ShapePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "vlm_Encoding.h"

namespace {

QPointF Point(const TDrawPoint &p) {
    return {p.X, p.Y};
}

QRectF Rect(const TDrawRect &r) {
    return {r.X, r.Y, r.W, r.H};
}

// The drawing's strings are CP1250 bytes; they go through UTF-8 to reach QString.
QString Text(const std::string &cp1250) {
    return QString::fromStdString(Cp1250ToUtf8(cp1250));
}

// The anchor moves the start leftwards by the measured width: a 40-pixel text anchored laMiddle
// starts 20 pixels left of `at`, laEnd 40; any other anchor starts at `at`, which QPainter takes
// as the baseline.
void DrawText(QPainter &painter, const QString &text, QPointF at, TLabelAnchor anchor) {
    const double width = QFontMetricsF(painter.font()).horizontalAdvance(text);
    if (anchor == laMiddle)
        at.rx() -= width / 2;
    else if (anchor == laEnd)
        at.rx() -= width;
    painter.drawText(at, text);
}

QPainterPath Outline(const TShape &shape) {
    QPainterPath path;
    const std::vector<TDrawPoint> points = ShapeOutline(shape);
    if (points.empty()) {
        // A shape without outline points becomes a box whose corner radius is half its height, so
        // both short ends are half circles.
        path.addRoundedRect(Rect(shape.Box), shape.Box.H / 2, shape.Box.H / 2);
        return path;
    }
    QPolygonF polygon;
    for (const TDrawPoint &p : points)
        polygon << Point(p);
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// The part of a shape that lights up: a block's header, not what it holds.
QPainterPath LitArea(const TShape &shape) {
    if (shape.Kind != shBranch && shape.Kind != shLoop)
        return Outline(shape);
    QPainterPath path;
    // Only the top HeaderHeight of a block's box lights up, so the commands drawn inside it stay
    // unlit.
    path.addRect(QRectF(shape.Box.X, shape.Box.Y, shape.Box.W, shape.HeaderHeight));
    return path;
}

void Arrow(QPainter &painter, QPointF from, QPointF to) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // A zero-length last segment has no direction, and dividing by it would give no usable head.
    if (length <= 0)
        return;
    // `u` is the unit direction and `n` its perpendicular; the head is 8 units long and 8 wide (4
    // to each side), its tip on `to`.
    const QPointF u = d / length, n(-u.y(), u.x());
    const QPolygonF head{to, to - u * 8 + n * 4, to - u * 8 - n * 4};
    painter.drawPolygon(head);
}

} // namespace

QFont DrawingFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(int(DrawFontSize));
    // A font wider than the layout's characters would run out of its shapes: smaller then.
    for (int size = int(DrawFontSize); size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')) <= DrawCharWidth)
            break;
    }
    return font;
}

void PaintDrawing(QPainter &painter, const TDrawing &d, const TShapeMarks &marks) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(DrawingFont());
    const QColor ink = marks.OutOfDate ? QColor(140, 140, 140) : QColor(Qt::black);
    painter.setPen(QPen(ink, 1));

    // The brush carries the ink so the arrowheads come out filled.
    painter.setBrush(ink);
    for (const TEdge &e : d.Edges) {
        QPolygonF line;
        for (const TDrawPoint &p : e.Points)
            line << Point(p);
        painter.drawPolyline(line);
        // A head needs the last two points for its direction.
        if (line.size() >= 2)
            Arrow(painter, line[line.size() - 2], line.back());
    }

    // Shapes are painted in index order, so a later shape covers an earlier one; the marks'
    // indices are indices into this vector.
    for (size_t i = 0; i < d.Shapes.size(); ++i) {
        const TShape &s = d.Shapes[i];
        const QPainterPath outline = Outline(s);
        painter.setPen(QPen(ink, 1));
        painter.setBrush(Qt::white);
        painter.drawPath(outline);
        // The light goes over the white fill, before the inner lines and text, so these stay
        // readable on it.
        if (int(i) == marks.Current)
            painter.fillPath(LitArea(s), QColor(255, 214, 64));
        for (const auto &[from, to] : ShapeInnerLines(s))
            painter.drawLine(Point(from), Point(to));
        painter.setPen(ink);
        for (size_t line = 0; line < s.Text.size(); ++line) {
            const TDrawPoint at = TextLinePoint(s, line);
            DrawText(painter, Text(s.Text[line]), Point(at), s.TextAlign);
        }
        if (marks.Stops.contains(int(i))) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(200, 0, 0));
            // The stop mark is a red dot of radius 5 at 7 units in from the shape's top left
            // corner.
            painter.drawEllipse(QPointF(s.Box.X + 7, s.Box.Y + 7), 5, 5);
        }
    }
    // Drawn after all shapes so none covers it; the default -1 or any index outside the drawing
    // draws nothing.
    if (marks.Caret >= 0 && marks.Caret < int(d.Shapes.size())) {
        const TShape &s = d.Shapes[size_t(marks.Caret)];
        painter.setPen(QPen(QColor(0, 90, 220), 2.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(s.Kind == shBranch || s.Kind == shLoop ? LitArea(s) : Outline(s));
    }

    QFont italic = painter.font();
    italic.setItalic(true);
    painter.setFont(italic);
    painter.setPen(ink);
    for (const TDrawLabel &l : d.Labels)
        DrawText(painter, Text(l.Text), Point(l.At), l.Anchor);
    painter.restore();
}
