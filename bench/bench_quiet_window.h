#pragma once
// What a bench that drives the real main window needs before it makes one: a home of its
// own, so the user's settings are neither read nor changed, and a prompter that shows nothing
// (the tests' double: the first run accepted as it came).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "prompter_double.h"
#include "unt_SettingsFile.h"

// Points the configuration, data and cache folders and the settings file into `home`; before
// the application object exists.
inline void UsePrivateHome(const QTemporaryDir &home) {
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        QDir().mkpath(home.filePath(name));
        qputenv(name, QFile::encodeName(home.filePath(name)));
    }
    SetSettingsFileName(home.filePath("settings.dat"));
}
