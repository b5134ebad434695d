#pragma once
// A command of the main window made by one of its parts: named for the language files, with
// its hint as tooltip and status tip, and its shortcut live wherever the window has the focus.

#include <QAction>
#include <QWidget>

inline QAction *NewWindowAction(QWidget &window, const char *name, const char *caption, const char *hint) {
    auto *action = new QAction(QString::fromUtf8(caption), &window);
    action->setObjectName(QString::fromLatin1(name));
    if (*hint) {
        action->setToolTip(QString::fromUtf8(hint));
        action->setStatusTip(action->toolTip());
    }
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
}
