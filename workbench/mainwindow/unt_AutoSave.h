#pragma once
// Autosaves of the documents of one running workbench, in the user's state folder
// ($XDG_STATE_HOME/velmora/autosave, by default ~/.local/state/velmora/autosave), never
// beside or over the user's own file. Each running instance holds a lock file of its own
// there (QLockFile: it names the process), and names its autosaves after it; so a second
// instance sees the first one's autosaves as taken, and only the autosaves of an instance
// that is gone (a crash, a kill) count as leftovers to restore. Every autosave is written
// whole or not at all (QSaveFile).
//
// An autosave is one UTF-8 file: a header line with the format version, the document's
// encoding and line break, a line with its file name and one with its caption (both
// percent-encoded), then the document's lines.

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "unt_AlgorithmFile.h"

// One autosaved document.
struct TAutoSaved {
    QString Path;     // the autosave itself
    QString FileName; // the document's own file; empty for one never saved
    QString Caption;
    TAlgorithmFileFormat Format;
    QStringList Lines;
    QDateTime Saved;
};

class TAutoSaveStore {
public:
    // $XDG_STATE_HOME (or ~/.local/state) + "/velmora/autosave".
    static QString DefaultFolder();

    explicit TAutoSaveStore(const QString &folder = DefaultFolder());
    // Gives up the lock; the autosaves stay (a normal close removes them one by one).
    ~TAutoSaveStore();
    TAutoSaveStore(const TAutoSaveStore &) = delete;
    TAutoSaveStore &operator=(const TAutoSaveStore &) = delete;

    const QString &Folder() const { return FFolder; }
    // Makes the folder (private to the user) and takes this instance's lock; false when
    // either fails (nothing is autosaved then).
    bool Open();
    bool IsOpen() const { return FLock != nullptr; }

    // Writes the autosave of document `document` (a number the caller gives each document),
    // whole or not at all; throws EFileError.
    void Write(int document, const QString &fileName, const QString &caption,
               const TAlgorithmFileFormat &format, const QStringList &lines);
    void Remove(int document);
    QString PathOf(int document) const;

    // The autosaves of instances that are gone, oldest first. Their locks are taken over, so
    // no other instance offers them too; Forget gives each one up for good.
    std::vector<TAutoSaved> Leftovers();
    void Forget(const TAutoSaved &autosave);
    // Lets go of the locks taken over (what was not forgotten is offered again next time).
    void ReleaseLeftovers();

    // Reads one autosave; false when it is no readable autosave.
    static bool Read(const QString &path, TAutoSaved &autosave);

private:
    QString FFolder;
    QString FInstance; // the prefix of this instance's files
    std::unique_ptr<QLockFile> FLock;
    std::vector<std::unique_ptr<QLockFile>> FTakenOver;
};
