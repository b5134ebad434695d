#pragma once
// Where "settings.dat" lives and how its bytes reach the disk. Load, save and the reset to
// defaults all find the file through SettingsFileName, so they always mean the same file.

#include <QByteArray>
#include <QString>

// Beside the program when the program's "Languages" folder is beside it and both are
// writable (a portable copy that carries its settings along); else "settings.dat" in the user's
// configuration folder (QStandardPaths::AppConfigLocation). `programDir` defaults to the
// folder of the running executable. A name set with SetSettingsFileName wins over both.
QString SettingsFileName(const QString &programDir = QString());
// Puts the settings file at `fileName` for the rest of the process (the tests use it); an
// empty name goes back to the rule above.
void SetSettingsFileName(const QString &fileName);

// The file's bytes; false when it does not exist or cannot be read.
bool ReadSettingsFile(const QString &fileName, QByteArray &bytes);
// Creates the folder when needed and writes a temporary file beside the old one that then
// replaces it, so an error or a kill during the write leaves the old file whole. Throws
// EFileError (unt_AlgorithmFile.h) with the system's reason.
void WriteSettingsFile(const QString &fileName, const QByteArray &bytes);
// Removes the file; true when none is left.
bool DeleteSettingsFile(const QString &fileName);
