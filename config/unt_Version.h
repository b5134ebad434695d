#pragma once
// The program's own version and the address of its help and update server.
//
// The version is the one project version of the build (major.minor.release.build), compiled
// in. The server's root comes from the environment variable VELMORA_SERVER, else from the
// build's setting; empty means no server is configured, and then nothing may ever be asked
// of one or pointed to.

#include <QString>

// The running program's version as major.minor.release.build.
QString GetFileVersionText();

// The root address of the help and update server; empty when none is configured.
QString ServerRoot();
