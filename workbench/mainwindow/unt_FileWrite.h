#pragma once
// The one way the window writes a whole file: through a temporary file and a rename, so a
// failure leaves the old file whole. Algorithms, the settings file and the autosaves use it.

#include <QByteArray>
#include <QString>

// Throws EFileError (unt_AlgorithmFile.h) naming the file and the reason.
void WriteFileAtomically(const QString &fileName, const QByteArray &bytes);
