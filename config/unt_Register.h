#pragma once
// What the workbench keeps about its user outside the settings file: the chosen interface
// language, in QSettings("Velmora", "Velmora") (the user's registry key on Windows, a small
// configuration file under XDG_CONFIG_HOME here). It outlives a deleted settings file, and
// the language stored here wins over the settings file's. Every failure is silent: reading
// gives an empty name, writing stops where it failed.

#include <QString>

// Stores the name; an empty name removes the stored one, and the store with it when nothing
// else is left in it.
void WriteLanguage(const QString &language);
// The stored name, or empty.
QString ReadLanguage();
