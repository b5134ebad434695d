/*
 * Copies a widget's object name into its accessible name, skipping null and unnamed widgets.
 */
#include "unt_Accessibility.h"

#include <QWidget>

void SetAccessibleElementName(QWidget *widget) {
    if (widget && !widget->objectName().isEmpty())
        widget->setAccessibleName(widget->objectName());
}
