#pragma once
// What the workbench keeps about its user outside the settings file.
//
// The chosen interface language, in QSettings("Velmora", "Velmora") (the user's registry key
// on Windows, a small configuration file under XDG_CONFIG_HOME here). It outlives a deleted
// settings file, and the language stored here wins over the settings file's. Every other
// preference lives in the settings file; older workbenches kept a few view preferences here,
// which TakeOldViewPreferences moves over once.
//
// The association of "*.vlm" files with the program, the XDG way, all of it the user's own
// (under XDG_DATA_HOME and XDG_CONFIG_HOME): the mime type text/x-velmora for "*.vlm"
// (mime/packages/velmora.xml), the desktop entry velmora.desktop whose Exec starts this
// program (applications/velmora.desktop), and the line "text/x-velmora=velmora.desktop" in
// [Default Applications] of mimeapps.list, which makes Velmora the program that opens them.
// The program never removes an association on its own.
//
// Every failure is silent: reading gives an empty text or false, writing stops where it failed.

#include <QString>

#include "unt_Settings.h"

// Stores the name; an empty name removes the stored one, and the store with it when nothing
// else is left in it.
void WriteLanguage(const QString &language);
// The stored name, or empty.
QString ReadLanguage();
// The live check, the timeline and the trace table's layout as an older workbench stored them
// here: each one found is put into `view` and removed from the store. True when one was found.
bool TakeOldViewPreferences(TViewPreferences &view);

// The mime type and the desktop file id of the association.
extern const QString VelmoraMimeType;
extern const QString VelmoraDesktopId;

// The program that opens "*.vlm" files: the Exec of the desktop entry that mimeapps.list
// names as their default application (the user's entry first, then the system's), without
// its " %f" and quotes. Empty when no default is set or its entry is missing or hidden.
QString ReadAssociationCommand();
// True when the association opens exactly `programPath`: both paths resolved to their
// canonical form (links followed; a bare program name is looked up in PATH as the desktop
// does) and compared with case, as the file system does.
bool IsAssociated(const QString &programPath);
// Writes the mime type, the desktop entry for `programPath` and the default application
// line, then refreshes the desktop's databases where their tools exist.
void RegisterAssociation(const QString &programPath);
// Removes the default application line, the user's desktop entry and mime type, and
// refreshes the databases. Other programs' lines in mimeapps.list stay as they are.
void UnregisterAssociation();
// Registers or unregisters only when `wanted` differs from IsAssociated(programPath).
void SetAssociation(const QString &programPath, bool wanted);
