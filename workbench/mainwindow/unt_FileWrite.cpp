/*
 * Writes through QSaveFile: if opening, writing in full or committing fails, the old file stays
 * and the call throws with Qt's reason.
 */
#include "unt_FileWrite.h"

#include <QSaveFile>

#include "unt_AlgorithmFile.h"

void WriteFileAtomically(const QString &fileName, const QByteArray &bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
}
