#include "unt_Register.h"

#include <QFile>
#include <QSettings>

namespace {

const QString LanguageKey = QStringLiteral("Language");

} // namespace

void WriteLanguage(const QString &language) {
    QString fileName;
    {
        QSettings store(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
        if (!language.isEmpty()) {
            store.setValue(LanguageKey, language);
            return;
        }
        store.remove(LanguageKey);
        store.sync();
        // A store that is a file of its own goes with its last value.
        if (store.allKeys().isEmpty())
            fileName = store.fileName();
    }
    if (!fileName.isEmpty() && QFile::exists(fileName))
        QFile::remove(fileName);
}

QString ReadLanguage() {
    const QSettings store(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
    return store.value(LanguageKey).toString();
}
