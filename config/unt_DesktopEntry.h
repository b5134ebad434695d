#pragma once
// The few rules of XDG desktop entries and mimeapps.list that the file association needs,
// as plain text functions (no file is touched here), so each rule can be tested alone.
//
// mimeapps.list belongs to the user and to every other program: it is edited as text, and
// only the one line of our mime type changes. Every other byte, comments, other groups,
// other programs' lines, blank lines and line breaks, stays exactly as it was.

#include <QByteArray>
#include <QString>

// The value of an Exec key that starts `program` with one file: "PATH %f". The path is
// quoted only when it holds a character the desktop entry rules reserve; inside the quotes
// ", `, $ and \ are escaped, and the whole value is escaped as every desktop entry string
// is (a backslash doubled), so a path of any characters comes back unchanged.
QString ExecValue(const QString &program);
// The program of an Exec value: a leading quoted argument alone (unescaped), otherwise the
// value without every " %f" (any case). Empty for an empty value.
QString ExecProgram(const QString &execValue);

// The value of `key` in group `group` of a desktop entry (or any file of that format),
// string escapes (\s \n \t \r \\) undone; empty when missing. Localised keys ("Name[cs]")
// are other keys.
QString DesktopEntryValue(const QByteArray &text, const QString &group, const QString &key);

// The desktop file ids that mimeapps.list's [Default Applications] gives for `mimeType`, in
// order; empty when there is no such line.
QStringList DefaultApplications(const QByteArray &text, const QString &mimeType);
// The text with `mimeType`'s line in [Default Applications] set to `desktopId`, or removed
// when `desktopId` is empty. The first such line is replaced in place (its line break kept)
// and later repeats of it go; with none, the line joins the first [Default Applications]
// group after its last entry, and with no such group the group is added at the end. Nothing
// else changes; removing a line that is not there gives the text back unchanged.
QByteArray SetDefaultApplication(const QByteArray &text, const QString &mimeType, const QString &desktopId);
