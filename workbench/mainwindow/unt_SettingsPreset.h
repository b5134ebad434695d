#pragma once
// A preset for every user of one copy of the program (a lab's): "settings.dat" beside the
// program when the settings file is kept elsewhere, because the program's folder is not the
// user's to write (see SettingsFileName). A user without a settings file of their own starts
// with the preset; what they change goes to their own file, never into the preset.

#include <QString>

// The preset beside the program in `programDir` (default: the running executable's folder),
// or empty when there is none or it is the settings file itself.
QString SettingsPresetFileName(const QString &programDir = QString());
