#include "unt_SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "unt_AlgorithmFile.h"
#include "unt_FileWrite.h"

namespace {

QString &SettingsFileNameOverride() {
    static QString fileName;
    return fileName;
}

const QString SettingsFile = QStringLiteral("settings.dat");

} // namespace

QString SettingsFileName(const QString &programDir) {
    if (!SettingsFileNameOverride().isEmpty())
        return SettingsFileNameOverride();
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    // The file is replaced through a temporary one beside it, so its folder must be writable too.
    const QFileInfo languages(QDir(dir).filePath(QStringLiteral("Languages")));
    if (languages.isDir() && languages.isWritable() && QFileInfo(dir).isWritable())
        return QDir(dir).filePath(SettingsFile);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(SettingsFile);
}

void SetSettingsFileName(const QString &fileName) {
    SettingsFileNameOverride() = fileName;
}

bool ReadSettingsFile(const QString &fileName, QByteArray &bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

void WriteSettingsFile(const QString &fileName, const QByteArray &bytes) {
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("%1: cannot create the folder").arg(folder).toStdString());
    WriteFileAtomically(fileName, bytes);
}

bool DeleteSettingsFile(const QString &fileName) {
    return QFile::remove(fileName) || !QFileInfo::exists(fileName);
}
