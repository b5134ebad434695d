// The stored language, then the file association: where its files are, reading it back,
// writing and removing it.
#include "unt_Register.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include "unt_DesktopEntry.h"

// The resources live in a static library: without this call the linker could leave them out.
static void InitResources() {
    Q_INIT_RESOURCE(unt_Register);
}

namespace {

const QString LanguageKey = QStringLiteral("Language");

QSettings Preferences() {
    return QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
}

} // namespace

void WriteLanguage(const QString &language) {
    QString fileName;
    {
        QSettings store = Preferences();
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
    const QSettings store = Preferences();
    return store.value(LanguageKey).toString();
}

bool TakeOldViewPreferences(TViewPreferences &view) {
    QSettings store = Preferences();
    bool found = false;
    const auto take = [&](const QString &key, auto &&apply) {
        if (!store.contains(key))
            return;
        apply(store.value(key));
        store.remove(key);
        found = true;
    };
    take(QStringLiteral("LiveCheck"), [&](const QVariant &value) { view.LiveCheck = value.toBool(); });
    take(QStringLiteral("TimelineShown"),
         [&](const QVariant &value) { view.TimelineShown = value.toBool(); });
    take(QStringLiteral("TraceLayout"),
         [&](const QVariant &value) { view.TraceLayout = value.toInt() == 1 ? tcDeskCheck : tcChanges; });
    return found;
}

// ---- The file association ------------------------------------------------------------

const QString VelmoraMimeType = QStringLiteral("text/x-velmora");
const QString VelmoraDesktopId = QStringLiteral("velmora.desktop");

namespace {

const QString MimePackage = QStringLiteral("velmora.xml");

QString DataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString MimeAppsList() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mimeapps.list"));
}

QString UserDesktopEntry() {
    return DataHome() + QStringLiteral("/applications/") + VelmoraDesktopId;
}

QString UserMimePackage() {
    return DataHome() + QStringLiteral("/mime/packages/") + MimePackage;
}

bool ReadFile(const QString &fileName, QByteArray &bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// A temporary file beside the target that then replaces it, so a failure or a kill on the
// way never leaves a half-written file. A target that is a link is written where it points,
// so the link (a user's dotfiles, say) stays.
bool WriteFileSafely(const QString &fileName, const QByteArray &bytes) {
    const QFileInfo info(fileName);
    const QString target =
        info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : fileName;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray Resource(const QString &name) {
    InitResources();
    QFile file(QStringLiteral(":/desktop/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a database tool of the desktop when it is installed; what it says and how it ends
// does not matter (a stale database only delays what the desktop shows).
void Refresh(const QString &tool, const QString &folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (process.waitForStarted(5000) && !process.waitForFinished(30000))
        process.kill();
}

void RefreshDatabases() {
    Refresh(QStringLiteral("update-mime-database"), DataHome() + QStringLiteral("/mime"));
    Refresh(QStringLiteral("update-desktop-database"), DataHome() + QStringLiteral("/applications"));
}

// The desktop entry a desktop file id names, as the desktop finds it: the user's data
// folder first, then the system's. Empty when there is none.
QString FindDesktopEntry(const QString &desktopId) {
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString fileName = folder + QStringLiteral("/applications/") + desktopId;
        if (QFileInfo(fileName).isFile())
            return fileName;
    }
    return {};
}

QString CanonicalProgram(const QString &program) {
    QString path = program;
    if (!path.contains(u'/'))
        path = QStandardPaths::findExecutable(path);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

QString ReadAssociationCommand() {
    try {
        QByteArray mimeApps;
        if (!ReadFile(MimeAppsList(), mimeApps))
            return {};
        // The first of the listed programs that is installed is the one that opens the file.
        for (const QString &id : DefaultApplications(mimeApps, VelmoraMimeType)) {
            const QString entry = FindDesktopEntry(id);
            QByteArray bytes;
            if (entry.isEmpty() || !ReadFile(entry, bytes))
                continue;
            const QString group = QStringLiteral("Desktop Entry");
            if (DesktopEntryValue(bytes, group, QStringLiteral("Hidden")) == QLatin1String("true"))
                continue;
            return ExecProgram(DesktopEntryValue(bytes, group, QStringLiteral("Exec")));
        }
    } catch (...) {
    }
    return {};
}

bool IsAssociated(const QString &programPath) {
    try {
        const QString command = CanonicalProgram(ReadAssociationCommand());
        return !command.isEmpty() && command == CanonicalProgram(QFileInfo(programPath).absoluteFilePath());
    } catch (...) {
        return false;
    }
}

void RegisterAssociation(const QString &programPath) {
    QByteArray desktopEntry = Resource(QStringLiteral("velmora.desktop.in"));
    const QByteArray mimeType = Resource(MimePackage);
    if (desktopEntry.isEmpty() || mimeType.isEmpty())
        return;
    desktopEntry.replace("@VELMORA_EXEC@", ExecValue(QFileInfo(programPath).absoluteFilePath()).toUtf8());
    if (!WriteFileSafely(UserMimePackage(), mimeType) || !WriteFileSafely(UserDesktopEntry(), desktopEntry))
        return;
    QByteArray mimeApps;
    // A list that exists but cannot be read is left alone: writing it would lose its lines.
    if (QFileInfo::exists(MimeAppsList()) && !ReadFile(MimeAppsList(), mimeApps))
        return;
    WriteFileSafely(MimeAppsList(), SetDefaultApplication(mimeApps, VelmoraMimeType, VelmoraDesktopId));
    RefreshDatabases();
}

void UnregisterAssociation() {
    QByteArray mimeApps;
    if (ReadFile(MimeAppsList(), mimeApps)) {
        const QByteArray changed = SetDefaultApplication(mimeApps, VelmoraMimeType, QString());
        if (changed != mimeApps)
            WriteFileSafely(MimeAppsList(), changed);
    }
    QFile::remove(UserDesktopEntry());
    QFile::remove(UserMimePackage());
    RefreshDatabases();
}

void SetAssociation(const QString &programPath, bool wanted) {
    try {
        if (IsAssociated(programPath) == wanted)
            return;
        if (wanted)
            RegisterAssociation(programPath);
        else
            UnregisterAssociation();
    } catch (...) {
    }
}
