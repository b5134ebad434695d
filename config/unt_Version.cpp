#include "unt_Version.h"

#include <QtGlobal>

QString GetFileVersionText() {
    return QStringLiteral(VELMORA_VERSION);
}

QString ServerRoot() {
    const QString fromEnvironment = qEnvironmentVariable("VELMORA_SERVER").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(VELMORA_SERVER).trimmed();
}
