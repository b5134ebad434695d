#pragma once
// Where "settings.dat" lives and how its bytes reach the disk. Load, save and the reset to
// defaults all find the file through SettingsFileName, so they always mean the same file.
//
// The file is trusted as a file only: it is read only when it is a regular file (a symbolic
// link is followed only to one) of at most MaxSettingsBytes, so a FIFO, a device or a huge
// file never holds up or fills the start. It is replaced only where the name holds a regular
// file or nothing, never a device or a FIFO. A file that could not be read is never
// overwritten, and a damaged one is first copied beside it as "settings.dat.bad": no good
// settings of the user are lost without a word.

#include <QByteArray>
#include <QString>

#include "unt_Settings.h"
#include "vlm_BoundedRead.h"

// Far beyond any settings file (the layout blocks are a few kilobytes).
constexpr qint64 MaxSettingsBytes = 4 * 1024 * 1024;

// Beside the program when the program's "Languages" folder is beside it and both are
// writable (a portable copy that carries its settings along); else "settings.dat" in the user's
// configuration folder (QStandardPaths::AppConfigLocation). `programDir` defaults to the
// folder of the running executable. A name set with SetSettingsFileName wins over both.
QString SettingsFileName(const QString &programDir = QString());
// Puts the settings file at `fileName` for the rest of the process (the tests use it); an
// empty name goes back to the rule above.
void SetSettingsFileName(const QString &fileName);

// The file's bytes, bounded as above; false when it does not exist or cannot be read (then
// `outcome`, when given, says why).
bool ReadSettingsFile(const QString &fileName, QByteArray &bytes, TReadOutcome *outcome = nullptr);
// Creates the folder when needed and writes a temporary file beside the old one that then
// replaces it, so an error or a kill during the write leaves the old file whole. Refuses a
// name that holds anything but a regular file (through its links). Throws EFileError
// (unt_AlgorithmFile.h) with the reason.
void WriteSettingsFile(const QString &fileName, const QByteArray &bytes);
// Removes the file (a link itself, never what it points to); true when none is left. A name
// that holds a device, a FIFO or a folder is left alone.
bool DeleteSettingsFile(const QString &fileName);

// What the start found at the settings file's name, and so what the exit may do with it.
enum TSettingsOnDisk {
    sdAbsent,   // nothing: written at exit
    sdRead,     // read whole: replaced at exit
    sdDamaged,  // read in part or not at all, a copy kept as BadFileName(): replaced at exit
    sdLeftAlone // could not be read, or its copy could not be kept: never written
};

// The settings file of one run of the workbench: read once at start, written once at exit.
class TSettingsFile {
public:
    explicit TSettingsFile(const QString &fileName) : FFileName(fileName) {}

    // Reads the file over `settings` (which holds what the window has); true when its values
    // were taken, whole or in part. A damaged file is copied to BadFileName() here.
    bool Load(TSettings &settings);
    // Writes `settings`, unless the file was left alone at start (then nothing happens).
    // Throws EFileError.
    void Save(const TSettings &settings);

    const QString &FileName() const { return FFileName; }
    QString BadFileName() const { return FFileName + QStringLiteral(".bad"); }
    TSettingsOnDisk OnDisk() const { return FOnDisk; }
    // Why a file left alone could not be read.
    TReadOutcome Outcome() const { return FOutcome; }
    // What the user is to be told once about the file, in the interface's language; empty
    // when the file was absent or read whole.
    QString Notice() const;

private:
    QString FFileName;
    TSettingsOnDisk FOnDisk = sdAbsent;
    TReadOutcome FOutcome = roMissing;
};
