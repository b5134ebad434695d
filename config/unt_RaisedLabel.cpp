/*
 * Paints the text three times in the contents rectangle: white one pixel up and left, grey two
 * pixels down and right, then the window-text colour on top.
 */
#include "unt_RaisedLabel.h"

#include <QPainter>

void TRaisedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect();
    const Qt::Alignment align = alignment();
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(area.translated(-1, -1), align, text());
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(area.translated(2, 2), align, text());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, align, text());
}
