// No lost work: autosaves of modified documents (when, where, and when they go), the restore
// offered after the workbench was killed, the lock that keeps a second instance's hands off
// the first one's autosaves, and saves that stay whole when a kill interrupts them.
//
// The kills need a workbench in a process of its own: this test program starts itself with
// one of the DISABLED_ child tests below, which never run on their own.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <csignal>

#include <sys/resource.h>

#include "frm_AlgorithmsAutoSave.h"
#include "unt_AutoSave.h"
#include "unt_Localization.h"
#include "unt_QuitSignals.h"
#include "unt_SettingsFile.h"
#include "workbench_fixture.h"

namespace {

const QStringList Edited = {QStringLiteral("{ upraveno }"), QStringLiteral("začátek"),
                            QStringLiteral("  napiš(1)"), QStringLiteral("konec")};

QStringList AutosaveFiles(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("*.autosave")}, QDir::Files);
}

// This test program again, running one child test with the environment variable `name`
// set to `value`; started, with its output read line by line.
std::unique_ptr<QProcess> StartChild(const QString &test, const QString &name, const QString &value) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(name, value);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                           QStringLiteral("--gtest_filter=") + test});
    return child;
}

// Waits for a line of the child's output that starts with `prefix`.
bool WaitForLine(QProcess &child, const QByteArray &prefix) {
    for (int i = 0; i < 600; ++i) {
        while (child.canReadLine())
            if (child.readLine().startsWith(prefix))
                return true;
        if (child.state() == QProcess::NotRunning)
            return false;
        child.waitForReadyRead(100);
    }
    return false;
}

void Kill(QProcess &child) {
    child.kill(); // SIGKILL: no handler, no clean-up
    child.waitForFinished(10000);
}

// ---- The store ---------------------------------------------------------------------------

TEST(AutoSaveStore, LivesInTheStateFolder) {
    const QByteArray old = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    EXPECT_EQ(TAutoSaveStore::DefaultFolder(), "/somewhere/state/velmora/autosave");
    qputenv("XDG_STATE_HOME", "relative/is/ignored");
    EXPECT_EQ(TAutoSaveStore::DefaultFolder(), QDir::homePath() + "/.local/state/velmora/autosave");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(TAutoSaveStore::DefaultFolder(), QDir::homePath() + "/.local/state/velmora/autosave");
    qputenv("XDG_STATE_HOME", old);
}

TEST(AutoSaveStore, WritesWholeDocumentsAndOffersOnlyWhatNoLiveInstanceHolds) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("autosave"));
    TAutoSaveStore first(folder);
    ASSERT_TRUE(first.Open());
    EXPECT_EQ(QFile::permissions(folder) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    const TAlgorithmFileFormat format{teCp1250, lbLf};
    const QString name = QStringLiteral("/data/a b\nc.vlm"); // a line break in a name too
    first.Write(1, name, QStringLiteral("a b\nc.vlm"), format, Edited);
    TAutoSaved read;
    ASSERT_TRUE(TAutoSaveStore::Read(first.PathOf(1), read));
    EXPECT_EQ(read.FileName, name);
    EXPECT_EQ(read.Caption, QStringLiteral("a b\nc.vlm"));
    EXPECT_EQ(read.Format, format);
    EXPECT_EQ(read.Lines, Edited);

    // A second instance, alive beside the first: nothing of the first is a leftover.
    TAutoSaveStore second(folder);
    ASSERT_TRUE(second.Open());
    EXPECT_TRUE(second.Leftovers().empty());

    // The autosave of an instance that is gone (no lock held) is offered once: while the
    // second instance has taken it over, a third one does not see it.
    QFile::copy(first.PathOf(1), QDir(folder).filePath(QStringLiteral("1_dead-7.autosave")));
    const std::vector<TAutoSaved> leftovers = second.Leftovers();
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0].Lines, Edited);
    TAutoSaveStore third(folder);
    ASSERT_TRUE(third.Open());
    EXPECT_TRUE(third.Leftovers().empty());
    second.Forget(leftovers[0]);
    second.ReleaseLeftovers();
    EXPECT_TRUE(third.Leftovers().empty());
    EXPECT_TRUE(QFile::exists(first.PathOf(1))) << "a live instance's autosave was touched";

    // Something that is no autosave is left alone.
    QFile junk(QDir(folder).filePath(QStringLiteral("2_dead-1.autosave")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an autosave");
    junk.close();
    EXPECT_TRUE(third.Leftovers().empty());
}

// ---- In the window -------------------------------------------------------------------------

class AutoSaveTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Folder = Dir.filePath(QStringLiteral("autosave"));
        W->StartAutoSave(Folder);
        ASSERT_NE(W->AlgorithmsAutoSave(), nullptr);
        QCoreApplication::processEvents(); // the restore offer: nothing to offer
    }
    QTemporaryDir Dir;
    QString Folder;
};

TEST_F(AutoSaveTest, AModifiedDocumentIsAutosavedLaterAndBeforeARunAndGoesWhenSavedOrClosed) {
    TAlgorithmsAutoSave &autoSave = *W->AlgorithmsAutoSave();
    const QString user = Dir.filePath(QStringLiteral("mine.vlm"));
    Doc->FileName = user;
    ASSERT_TRUE(Doc->Save(false));
    const QByteArray saved = [&] {
        QFile f(user);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    Doc->SetLines(Edited);
    EXPECT_TRUE(autoSave.Timer().isActive());
    EXPECT_EQ(autoSave.Timer().interval(), 30000);
    EXPECT_TRUE(AutosaveFiles(Folder).isEmpty()) << "saved before its time";
    autoSave.Timer().start(0); // its time has come
    for (int i = 0; i < 100 && AutosaveFiles(Folder).isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(AutosaveFiles(Folder).size(), 1);
    TAutoSaved read;
    ASSERT_TRUE(TAutoSaveStore::Read(QDir(Folder).filePath(AutosaveFiles(Folder)[0]), read));
    EXPECT_EQ(read.Lines, Edited);
    EXPECT_EQ(read.FileName, user);
    QFile userFile(user);
    ASSERT_TRUE(userFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(userFile.readAll(), saved) << "the autosave went over the user's file";
    userFile.close();

    // A normal save removes it.
    ASSERT_TRUE(Doc->Save(false));
    EXPECT_TRUE(AutosaveFiles(Folder).isEmpty());

    // Before a run, without waiting for the timer.
    Doc->sedEditor->insertAt(QStringLiteral("{ x }"), 0, 0);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    EXPECT_EQ(AutosaveFiles(Folder).size(), 1);
    WaitFor(rsIdle);

    // Closing (without saving) removes it too.
    Prompts.Answer = QMessageBox::No;
    W->CloseAllEditors();
    EXPECT_TRUE(AutosaveFiles(Folder).isEmpty());
}

// SIGTERM (or SIGHUP) asks nothing: the changed document is autosaved at once and its
// autosave outlives the window, the settings are written, and the window closes.
TEST_F(AutoSaveTest, ASignalToQuitKeepsTheAutosaveAndTheSettingsAndAsksNothing) {
    TQuitSignals quitSignals;
    QList<int> received;
    QObject::connect(&quitSignals, &TQuitSignals::Received, W.get(), [&](int signal) {
        received << signal;
        W->QuitWithoutQuestions();
    });
    W->show();
    Doc->SetLines(Edited);
    W->SetReopenList({QStringLiteral("/tmp/kept.vlm")});
    ASSERT_TRUE(AutosaveFiles(Folder).isEmpty());
    ::raise(SIGHUP);
    for (int i = 0; i < 100 && W->isVisible(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(W->isVisible());
    ::raise(SIGTERM); // a second signal while quitting changes nothing
    for (int i = 0; i < 100 && received.size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, (QList<int>{SIGHUP, SIGTERM}));
    EXPECT_TRUE(Prompts.QuestionCaptions.isEmpty());
    W.reset();
    ASSERT_EQ(AutosaveFiles(Folder).size(), 1);
    TAutoSaved read;
    ASSERT_TRUE(TAutoSaveStore::Read(QDir(Folder).filePath(AutosaveFiles(Folder)[0]), read));
    EXPECT_EQ(read.Lines, Edited);
    QByteArray bytes;
    ASSERT_TRUE(ReadSettingsFile(SettingsFileName(), bytes));
    TSettings settings;
    ASSERT_EQ(ReadSettings(bytes, settings), scWhole);
    EXPECT_EQ(settings.ReopenList, QStringList{QStringLiteral("/tmp/kept.vlm")});
}

// An autosave that cannot be written is said once in the status bar, not at every change.
TEST_F(WorkbenchTest, AnAutosaveFolderThatCannotBeMadeIsToldOnce) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    W->StartAutoSave(dir.filePath(QStringLiteral("blocker/autosave")));
    EXPECT_TRUE(
        W->statusBar()->currentMessage().startsWith(GetMessageText("AutoSaveFailed").section('(', 0, 0)))
        << W->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(W->statusBar()->currentMessage().contains(QStringLiteral("blocker/autosave")));
}

// The child of the kill test: a workbench with an autosaved, modified document that was
// saved once under a name, and a new one never saved, waiting to be killed.
TEST_F(WorkbenchTest, DISABLED_AutoSaveChildWaitsToBeKilled) {
    const QString folder = qEnvironmentVariable("VELMORA_TEST_AUTOSAVE");
    W->StartAutoSave(folder);
    QCoreApplication::processEvents();
    Doc->FileName = QDir(folder).filePath(QStringLiteral("../mine.vlm"));
    ASSERT_TRUE(Doc->Save(false));
    Doc->SetLines(Edited);
    W->Action("actNew")->trigger();
    W->ActiveEditor()->SetLines({QStringLiteral("začátek"), QStringLiteral("konec")});
    W->AlgorithmsAutoSave()->SaveChanged();
    printf("ready\n");
    fflush(stdout);
    QThread::sleep(600);
}

TEST(AutoSaveKill, AKilledWorkbenchsDocumentsAreOfferedBackAtTheNextStart) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("autosave"));
    QDir().mkpath(folder);
    auto child = StartChild(QStringLiteral("WorkbenchTest.DISABLED_AutoSaveChildWaitsToBeKilled"),
                            QStringLiteral("VELMORA_TEST_AUTOSAVE"), folder);
    ASSERT_TRUE(WaitForLine(*child, "ready"));
    ASSERT_EQ(AutosaveFiles(folder).size(), 2);

    // A second instance while the first one lives: nothing to offer.
    {
        TAutoSaveStore second(folder);
        ASSERT_TRUE(second.Open());
        EXPECT_TRUE(second.Leftovers().empty());
    }
    Kill(*child);

    TPrompterDouble prompts;
    SetPrompter(&prompts);
    prompts.Answer = QMessageBox::Yes;
    auto W = std::make_unique<TfrmAlgorithms>();
    W->StartAutoSave(folder);
    W->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.QuestionCaptions,
              QStringList({"Obnovit neuložené změny?", "Obnovit neuložené změny?"}));
    // Each question names only the buttons it offers: Open only for a document with a file.
    ASSERT_EQ(prompts.Questions.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const bool open = prompts.QuestionButtons[i] & QMessageBox::Open;
        EXPECT_EQ(open, prompts.Questions[i].contains(QString::fromUtf8("Otevřít:")))
            << prompts.Questions[i].toStdString();
    }
    // The first window of the start, and the two restored, modified, the named one with its name.
    ASSERT_EQ(W->Editors().size(), 3);
    TfrmEditor *named = nullptr, *unnamed = nullptr;
    for (TfrmEditor *editor : W->Editors().mid(1))
        (editor->FileName.endsWith(QStringLiteral("mine.vlm")) ? named : unnamed) = editor;
    ASSERT_NE(named, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(named->Lines(), Edited);
    EXPECT_TRUE(named->Modified());
    EXPECT_EQ(named->Caption(), QStringLiteral("mine.vlm"));
    EXPECT_TRUE(unnamed->Modified());
    EXPECT_EQ(unnamed->Lines(), QStringList({"začátek", "konec"}));
    // The unnamed one keeps its name; the untouched first window of this start makes way.
    EXPECT_EQ(unnamed->Caption(), QStringLiteral("Algoritmus 1"));
    EXPECT_EQ(W->Editors().first()->Caption(), QStringLiteral("Algoritmus 2"));
    // Kept under the new instance at once; the dead one's files are gone.
    EXPECT_EQ(AutosaveFiles(folder).size(), 2);
    TAutoSaveStore later(folder);
    ASSERT_TRUE(later.Open());
    EXPECT_TRUE(later.Leftovers().empty());

    prompts.Answer = QMessageBox::No;
    W->CloseAllEditors();
    EXPECT_TRUE(AutosaveFiles(folder).isEmpty());
    W.reset();
    SetPrompter(nullptr);
}

TEST(AutoSaveKill, DiscardAndCancelAreKept) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("autosave"));
    {
        TAutoSaveStore dead(folder);
        ASSERT_TRUE(dead.Open());
        dead.Write(1, QString(), QStringLiteral("Algoritmus 1"), {}, Edited);
        QFile::copy(dead.PathOf(1), QDir(folder).filePath(QStringLiteral("1_dead-1.autosave")));
        dead.Remove(1);
    }
    TPrompterDouble prompts;
    SetPrompter(&prompts);
    for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard}) {
        prompts.Answer = answer;
        auto W = std::make_unique<TfrmAlgorithms>();
        W->StartAutoSave(folder);
        W->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(W->Editors().size(), 1);
        // Cancel asks again next time; Discard forgets it.
        EXPECT_EQ(AutosaveFiles(folder).size(), answer == QMessageBox::Cancel ? 1 : 0);
        W.reset();
    }
    EXPECT_EQ(prompts.QuestionCaptions.size(), 2);
    SetPrompter(nullptr);
}

// ---- Saves that stay whole -----------------------------------------------------------------

QStringList Lines(char c, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString(60, QLatin1Char(c));
    return lines;
}

// The nine permission bits of the file (Qt adds the "user" ones, the same for the owner).
QFileDevice::Permissions Mode(const QString &path) {
    const QFileDevice::Permissions nine =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    return QFile::permissions(path) & nine;
}

QByteArray Contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The child of the kill test: saves an algorithm file and settings.dat over and over, each
// time the other of two contents, until it is killed.
TEST(AtomicSave, DISABLED_ChildSavesForever) {
    const QString folder = qEnvironmentVariable("VELMORA_TEST_SAVE");
    const QStringList a = Lines('a', 100000), b = Lines('b', 100000);
    printf("started\n");
    fflush(stdout);
    for (int i = 0;; ++i) {
        TAlgorithmFileFormat format;
        WriteAlgorithmFile(folder + QStringLiteral("/doc.vlm"), i % 2 ? b : a, format);
        WriteSettingsFile(folder + QStringLiteral("/settings.dat"),
                          i % 2 ? "B" + QByteArray(3000000, 'b') : "A" + QByteArray(3000000, 'a'));
    }
}

TEST(AtomicSave, AKillDuringASaveLeavesTheOldFileOrTheNewOneWithItsPermissions) {
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("doc.vlm")),
                  settings = dir.filePath(QStringLiteral("settings.dat"));
    TAlgorithmFileFormat format;
    WriteAlgorithmFile(doc, {QStringLiteral("old")}, format);
    WriteSettingsFile(settings, "old");
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(doc, mode);
    QFile::setPermissions(settings, mode);

    TAlgorithmFileFormat encoded;
    const QSet<QByteArray> docs = {"old", EncodeAlgorithmFile(Lines('a', 100000), encoded),
                                   EncodeAlgorithmFile(Lines('b', 100000), encoded)};
    const QSet<QByteArray> settingsContents = {"old", "A" + QByteArray(3000000, 'a'),
                                               "B" + QByteArray(3000000, 'b')};
    for (int round = 0; round < 8; ++round) {
        auto child = StartChild(QStringLiteral("AtomicSave.DISABLED_ChildSavesForever"),
                                QStringLiteral("VELMORA_TEST_SAVE"), dir.path());
        ASSERT_TRUE(WaitForLine(*child, "started"));
        QThread::msleep(QRandomGenerator::global()->bounded(50, 400));
        Kill(*child);
        EXPECT_TRUE(docs.contains(Contents(doc))) << "round " << round << ": a mix of two saves";
        EXPECT_TRUE(settingsContents.contains(Contents(settings))) << "round " << round;
        EXPECT_EQ(Mode(doc), mode) << "round " << round;
        EXPECT_EQ(Mode(settings), mode) << "round " << round;
    }
}

// A save that fails halfway (here: the file size limit, as a full disk would) leaves the
// old file as it was, with its permissions, and no half-written file beside it.
TEST(AtomicSave, ASaveThatFailsHalfwayLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("doc.vlm"));
    TAlgorithmFileFormat format;
    WriteAlgorithmFile(doc, {QStringLiteral("old")}, format);
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    QFile::setPermissions(doc, mode);

    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 100000;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        WriteAlgorithmFile(doc, Lines('x', 10000), format);
    } catch (const EFileError &) {
        failed = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Contents(doc), "old");
    EXPECT_EQ(Mode(doc), mode);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"doc.vlm"}));
}

} // namespace
