/*
 * Keeps crash-recovery copies of open documents in a folder of their own and finds the copies left
 * by workbench instances that are gone. Open must succeed first: it creates the folder, picks this
 * instance's name and locks it, and until then Write throws and Remove does nothing. Each autosave
 * is named after the instance and the caller's document number. Leftovers groups foreign autosaves
 * by instance, takes over each instance's lock when it is stale, and reads the files. Those locks
 * are held until ReleaseLeftovers.
 */
#include "unt_AutoSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <map>

#include "unt_FileWrite.h"
#include "vlm_BoundedRead.h"

namespace {

const QString Suffix = QStringLiteral(".autosave");
// Read splits the header on spaces and rejoins the first three fields, so this text must stay
// exactly three words.
const QByteArray Magic = "Velmora autosave 1";

// The instance of an autosave's name "INSTANCE-DOCUMENT.autosave"; empty for other files.
QString InstanceOf(const QString &fileName) {
    if (!fileName.endsWith(Suffix))
        return {};
    // The instance part holds no dash, so the last dash ends it: "1234_00ab12cd-3.autosave" gives
    // "1234_00ab12cd".
    const qsizetype dash = fileName.lastIndexOf(u'-');
    return dash <= 0 ? QString() : fileName.left(dash);
}

} // namespace

QString TAutoSaveStore::DefaultFolder() {
    // The state folder of the XDG base directories: what should outlive a restart but is no
    // document and no configuration. Qt names no such place, so it is read here.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is treated like an unset one.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/velmora/autosave");
}

TAutoSaveStore::TAutoSaveStore(const QString &folder) : FFolder(folder) {}

TAutoSaveStore::~TAutoSaveStore() = default;

bool TAutoSaveStore::Open() {
    if (FLock)
        return true;
    if (!QDir().mkpath(FFolder))
        return false;
    // Only the owner may read, write or enter the folder.
    QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The process number keeps the names readable; the random part keeps a later process of
    // the same number from meeting old files as its own.
    FInstance = QStringLiteral("%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    auto lock = std::make_unique<QLockFile>(QDir(FFolder).filePath(FInstance + QStringLiteral(".lock")));
    // With a stale time of 0 a lock never goes stale by age, only when the process that holds it
    // is gone.
    lock->setStaleLockTime(0);
    // The lock is tried once, without waiting.
    if (!lock->tryLock(0))
        return false;
    FLock = std::move(lock);
    return true;
}

QString TAutoSaveStore::PathOf(int document) const {
    return QDir(FFolder).filePath(QStringLiteral("%1-%2").arg(FInstance).arg(document) + Suffix);
}

void TAutoSaveStore::Write(int document, const QString &fileName, const QString &caption,
                           const TAlgorithmFileFormat &format, const QStringList &lines) {
    if (!FLock)
        throw EFileError(QStringLiteral("%1: the autosave folder is not open").arg(FFolder).toStdString());
    // Percent-encoding keeps a newline in the file name or caption from breaking the three-line
    // header.
    QByteArray bytes = Magic + ' ' + QByteArray::number(int(format.Encoding)) + ' ' +
                       QByteArray::number(int(format.LineBreak)) + '\n' +
                       fileName.toUtf8().toPercentEncoding() + '\n' + caption.toUtf8().toPercentEncoding() +
                       '\n' + lines.join(u'\n').toUtf8();
    const QString path = PathOf(document);
    WriteFileAtomically(path, bytes);
}

void TAutoSaveStore::Remove(int document) {
    // Without the lock there is no instance name, so no path is built.
    if (FLock)
        QFile::remove(PathOf(document));
}

bool TAutoSaveStore::Read(const QString &path, TAutoSaved &autosave) {
    std::string raw;
    if (ReadBoundedFile(QFile::encodeName(path).toStdString(), raw) != roRead)
        return false;
    const QByteArray bytes = QByteArray::fromStdString(raw);
    const qsizetype first = bytes.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : bytes.indexOf('\n', first + 1);
    const qsizetype third = second < 0 ? -1 : bytes.indexOf('\n', second + 1);
    // The header, file name and caption lines must all end in a newline, though each may be empty.
    if (third < 0)
        return false;
    const QList<QByteArray> header = bytes.left(first).split(' ');
    if (header.size() != 5 || header[0] + ' ' + header[1] + ' ' + header[2] != Magic)
        return false;
    const int encoding = header[3].toInt(), lineBreak = header[4].toInt();
    // This range check relies on the enum order teUtf8..teCp1250 and lbCrLf..lbCr.
    if (encoding < teUtf8 || encoding > teCp1250 || lineBreak < lbCrLf || lineBreak > lbCr)
        return false;
    autosave.Path = path;
    autosave.Format = {TTextEncoding(encoding), TLineBreak(lineBreak)};
    autosave.FileName =
        QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.mid(first + 1, second - first - 1)));
    autosave.Caption =
        QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.mid(second + 1, third - second - 1)));
    // An empty body gives one empty line.
    autosave.Lines = QString::fromUtf8(bytes.mid(third + 1)).split(u'\n');
    // The file's modification time orders the leftovers.
    autosave.Saved = QFileInfo(path).lastModified();
    return true;
}

std::vector<TAutoSaved> TAutoSaveStore::Leftovers() {
    std::vector<TAutoSaved> found;
    const QDir dir(FFolder);
    std::map<QString, QStringList> byInstance;
    for (const QString &name : dir.entryList({QStringLiteral("*") + Suffix}, QDir::Files)) {
        const QString instance = InstanceOf(name);
        // This instance's own autosaves are never leftovers.
        if (!instance.isEmpty() && instance != FInstance)
            byInstance[instance] << name;
    }
    for (const auto &[instance, names] : byInstance) {
        // The lock of a live instance stays taken; one whose process is gone is stale and
        // comes over to this instance.
        auto lock = std::make_unique<QLockFile>(dir.filePath(instance + QStringLiteral(".lock")));
        lock->setStaleLockTime(0);
        // A live instance still holds its lock, so its autosaves are skipped.
        if (!lock->tryLock(0))
            continue;
        for (const QString &name : names) {
            TAutoSaved autosave;
            if (Read(dir.filePath(name), autosave))
                found.push_back(std::move(autosave));
        }
        // The lock is kept even if no file was readable, so no other instance offers these files.
        FTakenOver.push_back(std::move(lock));
    }
    std::sort(found.begin(), found.end(),
              [](const TAutoSaved &a, const TAutoSaved &b) { return a.Saved < b.Saved; });
    return found;
}

void TAutoSaveStore::Forget(const TAutoSaved &autosave) {
    QFile::remove(autosave.Path);
}

void TAutoSaveStore::ReleaseLeftovers() {
    FTakenOver.clear(); // unlocking removes the lock files
}
