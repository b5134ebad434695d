#pragma once
// A heading with a raised look: a light edge above left, a shadow below right. The about
// box's name and the first-run dialog's heading use it.

#include <QLabel>

class TRaisedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
