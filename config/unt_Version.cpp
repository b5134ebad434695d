/*
 * Returns the version compiled into the build and the server root, where a set VELMORA_SERVER
 * overrides the build's setting even when empty, and builds server addresses by resolving a
 * relative part against the root taken as a folder.
 */
#include "unt_Version.h"

#include <QtGlobal>

QString GetFileVersionText() {
    return QStringLiteral(VELMORA_VERSION);
}

QString ServerRoot() {
    if (qEnvironmentVariableIsSet("VELMORA_SERVER"))
        return qEnvironmentVariable("VELMORA_SERVER").trimmed();
    return QStringLiteral(VELMORA_SERVER).trimmed();
}

QUrl ServerAddress(const QString &relative, const QString &root) {
    const QString trimmed = root.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    QUrl base = QUrl::fromUserInput(trimmed);
    if (!base.isValid() || base.isRelative())
        return QUrl();
    // "http://host/velmora" is the folder velmora, not a file in the host's root.
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    // Clearing the root's query and fragment means the result's query and fragment can only come
    // from `relative`.
    base.setQuery(QString());
    base.setFragment(QString());
    return base.resolved(QUrl(relative));
}
