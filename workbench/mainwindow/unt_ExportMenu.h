#pragma once
// File > Export as: the active algorithm written as a Python, Pascal or C program. The menu and
// its three actions are the main window's children (so language files translate them by
// name); they are enabled when a document is open and nothing runs, which the menu checks
// each time it opens.

class QMenu;
class TWindowHost;

// Adds the submenu mnuExportAs with actExportPython, actExportPascal and actExportC to `file`.
void AddExportMenu(TWindowHost &window, QMenu *file);
