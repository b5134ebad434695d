#include "unt_SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

#include "unt_AlgorithmFile.h"
#include "unt_FileWrite.h"
#include "unt_Localization.h"
#include "unt_ReadReason.h"

namespace {

QString &SettingsFileNameOverride() {
    static QString fileName;
    return fileName;
}

const QString SettingsFile = QStringLiteral("settings.dat");

// What a name holds, looked at through its links.
enum TNameHolds { nhNothing, nhRegularFile, nhOther };

TNameHolds WhatNameHolds(const QString &fileName) {
    const QByteArray name = QFile::encodeName(fileName);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0)
        return S_ISREG(info.st_mode) ? nhRegularFile : nhOther;
    // A link to nothing, or a loop of links, is not nothing: something stands at the name.
    struct stat link {};
    if ((errno == ENOENT || errno == ENOTDIR) && ::lstat(name.constData(), &link) != 0)
        return nhNothing;
    return nhOther;
}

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

bool ReadSettingsFile(const QString &fileName, QByteArray &bytes, TReadOutcome *outcome) {
    std::string read;
    const TReadOutcome result =
        ReadBoundedFile(QFile::encodeName(fileName).toStdString(), read, MaxSettingsBytes);
    if (outcome)
        *outcome = result;
    if (result != roRead)
        return false;
    bytes = QByteArray::fromStdString(read);
    return true;
}

void WriteSettingsFile(const QString &fileName, const QByteArray &bytes) {
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("%1: cannot create the folder").arg(folder).toStdString());
    // The temporary file would be renamed over whatever the name holds: a device node or a
    // FIFO there (or at the end of a link) would be replaced by a regular file.
    if (WhatNameHolds(fileName) == nhOther)
        throw EFileError(QStringLiteral("%1: %2")
                             .arg(fileName, QString::fromStdString(ReadOutcomeText(roNotRegular)))
                             .toStdString());
    WriteFileAtomically(fileName, bytes);
}

bool DeleteSettingsFile(const QString &fileName) {
    const QFileInfo info(fileName);
    const bool removable = info.isSymLink() || WhatNameHolds(fileName) == nhRegularFile;
    if (removable)
        QFile::remove(fileName);
    return !QFileInfo(fileName).isSymLink() && WhatNameHolds(fileName) == nhNothing;
}

bool TSettingsFile::Load(TSettings &settings) {
    QByteArray bytes;
    if (!ReadSettingsFile(FFileName, bytes, &FOutcome)) {
        FOnDisk = FOutcome == roMissing && WhatNameHolds(FFileName) == nhNothing ? sdAbsent : sdLeftAlone;
        return false;
    }
    const TSettingsContent content = ReadSettings(bytes, settings);
    if (content == scWhole) {
        FOnDisk = sdRead;
        return true;
    }
    // The user's file may hold settings this build cannot read (a newer version, a disk
    // error): it is kept before anything is written over it, or else never written over.
    try {
        WriteSettingsFile(BadFileName(), bytes);
        FOnDisk = sdDamaged;
    } catch (const EFileError &) {
        FOnDisk = sdLeftAlone;
        FOutcome = roRead;
    }
    return content == scPartial;
}

void TSettingsFile::Save(const TSettings &settings) {
    if (FOnDisk == sdLeftAlone)
        return;
    WriteSettingsFile(FFileName, SaveSettings(settings));
    FOnDisk = sdRead;
}

QString TSettingsFile::Notice() const {
    switch (FOnDisk) {
    case sdAbsent:
    case sdRead:
        break;
    case sdDamaged:
        return FormatMessage(QStringLiteral("SettingsDamaged"), {FFileName, BadFileName()});
    case sdLeftAlone:
        // A damaged file whose copy could not be written was read; the reason is the copy.
        return FormatMessage(
            QStringLiteral("SettingsLeftAlone"),
            {FFileName, FOutcome == roRead
                            ? FormatMessage(QStringLiteral("SettingsBadNotKept"), {BadFileName()})
                            : ReadReasonText(FOutcome, MaxSettingsBytes)});
    }
    return QString();
}
