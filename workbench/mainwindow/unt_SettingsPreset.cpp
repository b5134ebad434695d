/*
 * Finds the shared preset, which is settings.dat in the program's folder, offered only when it is
 * a file and is not the user's own settings file.
 */
#include "unt_SettingsPreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "unt_SettingsFile.h"

QString SettingsPresetFileName(const QString &programDir) {
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    const QFileInfo preset(QDir(dir).filePath(QStringLiteral("settings.dat")));
    if (!preset.isFile())
        return {};
    const QFileInfo own(SettingsFileName(programDir));
    // When the own file exists, canonical paths are compared, so a link leading to the preset
    // counts as the same file. Otherwise absolute paths are compared.
    if (own.exists() ? own.canonicalFilePath() == preset.canonicalFilePath()
                     : own.absoluteFilePath() == preset.absoluteFilePath())
        return {};
    return preset.absoluteFilePath();
}
