/*
 * Keeps a widget placed in the middle of its parent on the chosen axes. Center runs when a
 * centring flag changes, when the panel resizes, when it gets a new parent and when the watched
 * parent resizes; Watch moves the event filter from parent to parent.
 */
#include "fm_CxPanel.h"

#include <QEvent>
#include <QResizeEvent>

TfmCxPanel::TfmCxPanel(QWidget *parent) : QWidget(parent) {
    // A parent given here arrives without a ParentChange event.
    Watch(parentWidget());
}

TfmCxPanel::~TfmCxPanel() {
    Watch(nullptr);
}

void TfmCxPanel::SetCenterHorizontal(bool center) {
    FCenterHorizontal = center;
    Center();
}

void TfmCxPanel::SetCenterVertical(bool center) {
    FCenterVertical = center;
    Center();
}

void TfmCxPanel::Center() {
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    QPoint at = pos();
    if (FCenterHorizontal)
        at.setX(parent->width() > width() ? (parent->width() - width()) / 2 : 0);
    if (FCenterVertical)
        at.setY(parent->height() > height() ? (parent->height() - height()) / 2 : 0);
    if (at != pos())
        move(at);
}

void TfmCxPanel::Watch(QWidget *parent) {
    // Asking again for the same parent does nothing, so the filter is never installed twice.
    if (FWatched == parent)
        return;
    if (FWatched)
        FWatched->removeEventFilter(this);
    FWatched = parent;
    if (FWatched)
        FWatched->installEventFilter(this);
}

bool TfmCxPanel::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
        // The filter leaves the old parent before the change, while it can still be found.
        Watch(nullptr);
        break;
    case QEvent::ParentChange:
        Watch(parentWidget());
        Center();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TfmCxPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Center();
}

bool TfmCxPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == FWatched && event->type() == QEvent::Resize)
        Center();
    // Returning false passes every event on.
    return false;
}
