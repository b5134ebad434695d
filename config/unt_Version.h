#pragma once
// The program's own version and the address of its help and update server.
//
// The version is the one project version of the build (major.minor.release.build), compiled
// in. The server's root comes from the environment variable VELMORA_SERVER, else from the
// build's setting; empty means no server is configured, and then nothing may ever be asked
// of one or pointed to. A variable that is set but empty also means no server, whatever the
// build says: that is how tests and CI make sure no request ever leaves the machine.

#include <QString>
#include <QUrl>

// The running program's version as major.minor.release.build.
QString GetFileVersionText();

// The root address of the help and update server; empty when none is configured.
QString ServerRoot();

// An address on the server: `relative` (a path, a query or both, such as "version.php" or
// "?sec=history") taken relative to `root`, which counts as a folder whether or not it ends
// with "/". An empty URL when `root` is empty or no usable address.
QUrl ServerAddress(const QString &relative, const QString &root = ServerRoot());
