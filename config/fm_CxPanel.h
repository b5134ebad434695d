#pragma once
// A borderless container that keeps itself centred in its parent: the settings dialog puts
// the contents of each page into one, so they stay in the middle when the dialog grows.
//
// The panel is placed with move(), outside any layout of its parent, and takes its own
// size from its contents (adjustSize). It watches its parent's resizes through an event
// filter that it installs when it gets a parent and removes when it leaves that parent or
// is destroyed; the filter never consumes the event, so the parent and its other watchers
// (a second panel included) still see every resize.

#include <QWidget>

class TfmCxPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool CenterHorizontal READ CenterHorizontal WRITE SetCenterHorizontal)
    Q_PROPERTY(bool CenterVertical READ CenterVertical WRITE SetCenterVertical)
public:
    explicit TfmCxPanel(QWidget *parent = nullptr);
    ~TfmCxPanel() override;

    bool CenterHorizontal() const { return FCenterHorizontal; }
    void SetCenterHorizontal(bool center);
    bool CenterVertical() const { return FCenterVertical; }
    void SetCenterVertical(bool center);

    // Centres the panel in its parent now: on each axis that is centred, half of the parent's
    // size less the panel's (rounded toward zero), or 0 when the parent is the smaller one.
    void Center();

    // The parent whose resizes the panel watches now (null when none).
    QWidget *WatchedParent() const { return FWatched; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Watch(QWidget *parent);

    bool FCenterHorizontal = false;
    bool FCenterVertical = false;
    QWidget *FWatched = nullptr;
};
