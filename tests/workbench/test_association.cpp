// The file association in temporary XDG folders: the text rules of desktop entries and
// mimeapps.list on their own, then the whole round trip with a mimeapps.list full of other
// programs' lines that must come out byte for byte as they went in.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "unt_DesktopEntry.h"
#include "unt_Register.h"

namespace {

// ---- Exec values -----------------------------------------------------------------------

struct TExecCase {
    // The path of the program.
    const char *Program;
    // The Exec value expected for it, as the C++ literal spells it.
    const char *Exec;
};

// Plain paths, non-ASCII ones included, go unquoted; a space, quote, dollar, backslash, apostrophe
// or semicolon makes the path quoted, and inside the quotes a quote, dollar or backslash gets a
// doubled escaping backslash; a percent sign is doubled. ExecProgram must turn each value back
// into the path.
TEST(ExecValue, QuotesOnlyWhatNeedsQuotesAndComesBackUnchanged) {
    const TExecCase cases[] = {
        {"/usr/bin/velmora", "/usr/bin/velmora %f"},
        {"/opt/Velmora-1.0/bin/velmora", "/opt/Velmora-1.0/bin/velmora %f"},
        {"/home/eva/Plocha/výuka/velmora", "/home/eva/Plocha/výuka/velmora %f"},
        {"/home/eva/My Programs/velmora", "\"/home/eva/My Programs/velmora\" %f"},
        {"/tmp/a\"b/velmora", "\"/tmp/a\\\\\"b/velmora\" %f"},
        {"/tmp/$HOME/velmora", "\"/tmp/\\\\$HOME/velmora\" %f"},
        {"/tmp/a\\b/velmora", "\"/tmp/a\\\\\\\\b/velmora\" %f"},
        {"/tmp/100%/velmora", "/tmp/100%%/velmora %f"},
        {"/tmp/it's/velmora", "\"/tmp/it's/velmora\" %f"},
        {"/tmp/a;b/velmora", "\"/tmp/a;b/velmora\" %f"},
    };
    for (const TExecCase &c : cases) {
        const QString program = QString::fromUtf8(c.Program);
        EXPECT_EQ(ExecValue(program), QString::fromUtf8(c.Exec)) << c.Program;
        EXPECT_EQ(ExecProgram(ExecValue(program)), program) << c.Program;
    }
}

// A single field code is dropped after a plain or a quoted program, and a quoted program loses its
// options too; the unquoted line with an option and %U comes back whole, and an empty value gives
// an empty program.
TEST(ExecValue, ProgramOfForeignExecLines) {
    const std::pair<const char *, const char *> cases[] = {
        {"/usr/bin/velmora %f", "/usr/bin/velmora"},
        {"/usr/bin/velmora %F", "/usr/bin/velmora"},
        {"velmora %f", "velmora"},
        {"\"/opt/my apps/velmora\" --new %f", "/opt/my apps/velmora"},
        {"/usr/bin/gedit --new-window %U", "/usr/bin/gedit --new-window %U"},
        {"", ""},
    };
    for (const auto &[exec, program] : cases)
        EXPECT_EQ(ExecProgram(QString::fromUtf8(exec)), QString::fromUtf8(program)) << exec;
}

// ---- mimeapps.list as text ---------------------------------------------------------------

struct TListCase {
    // Shown when the case fails.
    const char *Name;
    // The file's bytes before the change.
    const char *Before;
    const char *Id; // empty: remove
    // The bytes expected after the change.
    const char *After;
};

// Each case checks that only the line for the one MIME type in the default group is added,
// replaced or removed, keeping the file's line breaks, comments, other groups and the same key
// outside the default group.
TEST(MimeAppsList, OnlyOurLineChanges) {
    const TListCase cases[] = {
        {"empty file", "", "velmora.desktop", "[Default Applications]\ntext/x-velmora=velmora.desktop\n"},
        {"no group, no final line break", "[Added Associations]\ntext/plain=gedit.desktop;",
         "velmora.desktop",
         "[Added Associations]\ntext/plain=gedit.desktop;\n[Default Applications]\n"
         "text/x-velmora=velmora.desktop\n"},
        {"joins the group after its last entry",
         "# mine\n[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nx/y=z.desktop\n",
         "velmora.desktop",
         "# mine\n[Default Applications]\ntext/html=firefox.desktop\ntext/x-velmora=velmora.desktop\n\n"
         "[Added Associations]\nx/y=z.desktop\n"},
        {"replaced in place, CR LF kept",
         "[Default Applications]\r\ntext/x-velmora = other.desktop;\r\ntext/html=firefox.desktop\r\n",
         "velmora.desktop",
         "[Default Applications]\r\ntext/x-velmora=velmora.desktop\r\ntext/html=firefox.desktop\r\n"},
        {"added with the file's CR LF", "[Default Applications]\r\ntext/html=firefox.desktop\r\n",
         "velmora.desktop",
         "[Default Applications]\r\ntext/html=firefox.desktop\r\ntext/x-velmora=velmora.desktop\r\n"},
        {"a repeat goes",
         "[Default Applications]\ntext/x-velmora=a.desktop\nb/c=d.desktop\ntext/x-velmora=b.desktop\n",
         "velmora.desktop", "[Default Applications]\ntext/x-velmora=velmora.desktop\nb/c=d.desktop\n"},
        {"same key in another group stays",
         "[Added Associations]\ntext/x-velmora=a.desktop;\n[Default Applications]\n", "velmora.desktop",
         "[Added Associations]\ntext/x-velmora=a.desktop;\n[Default Applications]\n"
         "text/x-velmora=velmora.desktop\n"},
        {"removed",
         "[Default Applications]\ntext/html=firefox.desktop\ntext/x-velmora=velmora.desktop\n# end", "",
         "[Default Applications]\ntext/html=firefox.desktop\n# end"},
        {"removing what is not there", "[Default Applications]\ntext/html=firefox.desktop", "",
         "[Default Applications]\ntext/html=firefox.desktop"},
        {"a longer key is another key", "[Default Applications]\ntext/x-velmora2=x.desktop\n", "",
         "[Default Applications]\ntext/x-velmora2=x.desktop\n"},
    };
    for (const TListCase &c : cases) {
        // Setting works on the file's bytes and returns the new bytes.
        EXPECT_EQ(SetDefaultApplication(c.Before, "text/x-velmora", QString::fromUtf8(c.Id)),
                  QByteArray(c.After))
            << c.Name;
        // When an id was set, reading the defaults back from the result must give exactly that id.
        if (*c.Id)
            EXPECT_EQ(DefaultApplications(c.After, "text/x-velmora"), QStringList{c.Id}) << c.Name;
    }
}

// ---- The association in the user's folders -------------------------------------------------

// What the association writes goes into folders of the test's own, the system's data
// folders included (so an installed Velmora does not answer for the test).
class Association : public ::testing::Test {
protected:
    // Each XDG variable is saved and pointed at a folder of the same name inside Home, so that
    // what is written stays in the test's own folders.
    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"}) {
            Saved.append({name, qgetenv(name)});
            const QString path = Home.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            qputenv(name, QFile::encodeName(path));
        }
    }
    // Puts back each saved value; a variable that was unset before comes back set but empty.
    void TearDown() override {
        for (const auto &[name, value] : Saved)
            qputenv(name, value);
    }

    QString Path(const QString &relative) const { return Home.filePath(relative); }
    QString MimeApps() const { return Path("XDG_CONFIG_HOME/mimeapps.list"); }
    // The user's own desktop entry for the association.
    QString UserEntry() const { return Path("XDG_DATA_HOME/applications/velmora.desktop"); }

    // An executable file standing in for the program.
    QString MakeProgram(const QString &relative) {
        // A file with a shell line whose owner execute bit is set, so it counts as an executable
        // program.
        const QString fileName = Path(relative);
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        return fileName;
    }

    // A missing file reads as "<missing>" so that it can never compare equal to an empty file.
    static QByteArray Read(const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Creates the folders first; the ASSERT ends only this helper, not the calling test.
    static void Write(const QString &fileName, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir Home;
    // The environment values replaced by SetUp, for TearDown.
    QList<std::pair<const char *, QByteArray>> Saved;
};

// Other programs' lines, comments, a second group, odd spacing and no final line break.
const QByteArray ForeignList = "# written by hand\n"
                               "[Default Applications]\n"
                               "text/html=firefox-esr.desktop\n"
                               "image/png = org.gnome.eog.desktop;shotwell.desktop;\n"
                               "\n"
                               "[Added Associations]\n"
                               "text/plain=org.gnome.gedit.desktop;vim.desktop;\n"
                               "text/x-velmora=org.gnome.gedit.desktop;\n"
                               "[Removed Associations]\n"
                               "application/pdf=gimp.desktop;";

TEST_F(Association, RoundTripLeavesOtherProgramsLinesByteForByte) {
    // The folder name holds a space, so the entry's Exec must quote the path.
    const QString program = MakeProgram("apps/Velmora 1/velmora");
    Write(MimeApps(), ForeignList);

    RegisterAssociation(program);
    EXPECT_TRUE(IsAssociated(program));
    EXPECT_EQ(ReadAssociationCommand(), program);

    QByteArray expected = ForeignList;
    // Our line is expected right after the last entry of the default group, before its blank line:
    // one past the first newline of "\n\n[Added" is where that blank line starts.
    expected.insert(expected.indexOf("\n\n[Added") + 1, "text/x-velmora=velmora.desktop\n");
    EXPECT_EQ(Read(MimeApps()), expected);

    const QByteArray entry = Read(UserEntry());
    // The Exec line quotes the program's path and ends with the field code %f.
    EXPECT_TRUE(entry.contains("\nExec=\"" + QFile::encodeName(program) + "\" %f\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nMimeType=text/x-velmora;\n"));
    EXPECT_TRUE(Read(Path("XDG_DATA_HOME/mime/packages/velmora.xml")).contains("<glob pattern=\"*.vlm\"/>"));
    // The desktop's own tools took the new type in, where they are installed.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty())
        EXPECT_TRUE(Read(Path("XDG_DATA_HOME/mime/globs2")).contains("text/x-velmora:*.vlm"));
    // The desktop database cache is checked only where its tool is installed.
    if (!QStandardPaths::findExecutable("update-desktop-database").isEmpty())
        EXPECT_TRUE(Read(Path("XDG_DATA_HOME/applications/mimeinfo.cache"))
                        .contains("text/x-velmora=velmora.desktop"));
    // The entry is validated only where the validator is installed; a nonzero exit fails with its
    // output.
    if (const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        !validate.isEmpty()) {
        QProcess check;
        check.start(validate, {UserEntry()});
        ASSERT_TRUE(check.waitForFinished());
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().constData();
    }

    // Unregistering must give back the list byte for byte and delete the entry and the MIME
    // package file.
    UnregisterAssociation();
    EXPECT_FALSE(IsAssociated(program));
    EXPECT_EQ(ReadAssociationCommand(), "");
    EXPECT_EQ(Read(MimeApps()), ForeignList);
    EXPECT_FALSE(QFile::exists(UserEntry()));
    EXPECT_FALSE(QFile::exists(Path("XDG_DATA_HOME/mime/packages/velmora.xml")));
}

TEST_F(Association, ComparesCanonicalPathsWithCase) {
    const QString program = MakeProgram("apps/Prog/Velmora");
    const QString otherCase = MakeProgram("apps/prog/velmora");
    // A link to the program's folder, through which the association is registered.
    QFile::link(Path("apps/Prog"), Path("apps/link"));
    RegisterAssociation(Path("apps/link/Velmora"));

    // The link resolves to the same file, so both paths count as associated.
    EXPECT_TRUE(IsAssociated(program)); // through the link
    EXPECT_TRUE(IsAssociated(Path("apps/link/Velmora")));
    // A name differing only in case is a separate file here.
    EXPECT_FALSE(IsAssociated(otherCase));              // another file on this file system
    EXPECT_FALSE(IsAssociated(Path("apps/Prog/none"))); // not there at all
    // An empty path is never associated.
    EXPECT_FALSE(IsAssociated(""));
}

TEST_F(Association, NotAssociatedOnceTheProgramMoved) {
    const QString program = MakeProgram("old/velmora");
    RegisterAssociation(program);
    ASSERT_TRUE(IsAssociated(program));
    // Moving the folder leaves the registered path pointing at nothing.
    ASSERT_TRUE(QDir().rename(Path("old"), Path("new")));
    EXPECT_FALSE(IsAssociated(Path("new/velmora")));
    // The stored command still names the old path.
    EXPECT_EQ(ReadAssociationCommand(), program);

    // Asking for it again points the association at the new place.
    SetAssociation(Path("new/velmora"), true);
    EXPECT_TRUE(IsAssociated(Path("new/velmora")));
}

TEST_F(Association, SetAssociationChangesOnlyWhatDiffers) {
    const QString program = MakeProgram("bin/velmora");
    Write(MimeApps(), "[Default Applications]\ntext/x-velmora=other.desktop\n");
    Write(Path("XDG_DATA_HOME/applications/other.desktop"),
          "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other %f\n");
    // The default names another entry, whose Exec gives the command.
    EXPECT_EQ(ReadAssociationCommand(), "/usr/bin/other");
    EXPECT_FALSE(IsAssociated(program));

    // Removing does nothing while the association belongs to another program.
    SetAssociation(program, false); // not ours: nothing to remove
    EXPECT_EQ(Read(MimeApps()), "[Default Applications]\ntext/x-velmora=other.desktop\n");

    SetAssociation(program, true);
    EXPECT_EQ(Read(MimeApps()), "[Default Applications]\ntext/x-velmora=velmora.desktop\n");
    ASSERT_TRUE(IsAssociated(program));

    // Already so: nothing is written (a mark in the entry survives).
    Write(UserEntry(), Read(UserEntry()) + "# mark\n");
    SetAssociation(program, true);
    EXPECT_TRUE(Read(UserEntry()).endsWith("# mark\n"));

    SetAssociation(program, false);
    EXPECT_FALSE(IsAssociated(program));
    // Removal drops our line but leaves the group header.
    EXPECT_EQ(Read(MimeApps()), "[Default Applications]\n");
}

TEST_F(Association, FindsTheEntryAsTheDesktopDoes) {
    const QString program = MakeProgram("bin/velmora-test-program");
    // The first id has no entry, so the lookup goes on to the next id, as the desktop does.
    Write(MimeApps(), "[Default Applications]\ntext/x-velmora=missing.desktop;velmora.desktop;\n");
    // The system's entry, naming the program by its name only, as an installed package does.
    Write(Path("XDG_DATA_DIRS/applications/velmora.desktop"),
          "[Desktop Entry]\nType=Application\nName=Velmora\nExec=velmora-test-program %f\n");
    const QByteArray path = qgetenv("PATH");
    // Prepending the test's bin folder lets the bare program name in Exec resolve to the test
    // program.
    qputenv("PATH", QFile::encodeName(Path("bin")) + ':' + path);
    EXPECT_TRUE(IsAssociated(program));

    // The user's own entry wins over the system's, and a hidden one counts as deleted.
    Write(UserEntry(), "[Desktop Entry]\nType=Application\nName=Velmora\nExec=/elsewhere %f\n");
    // An entry in the user's data folder hides the system's entry of the same name.
    EXPECT_EQ(ReadAssociationCommand(), "/elsewhere");
    Write(UserEntry(), "[Desktop Entry]\nHidden=true\nExec=/elsewhere %f\n");
    // A hidden entry counts as no entry, so no command is found.
    EXPECT_EQ(ReadAssociationCommand(), "");
    // Restored directly, since the fixture saves only the XDG variables.
    qputenv("PATH", path);
}

TEST_F(Association, ALinkedListIsWrittenWhereItPoints) {
    const QString program = MakeProgram("bin/velmora");
    Write(Path("dotfiles/mimeapps.list"), ForeignList);
    // The user's list is a symbolic link into another folder.
    ASSERT_TRUE(QFile::link(Path("dotfiles/mimeapps.list"), MimeApps()));
    RegisterAssociation(program);
    // Writing must keep the link and change the file it points to.
    EXPECT_TRUE(QFileInfo(MimeApps()).isSymLink());
    EXPECT_TRUE(Read(Path("dotfiles/mimeapps.list")).contains("text/x-velmora=velmora.desktop"));
    UnregisterAssociation();
    // Unregistering through the link gives the target back byte for byte.
    EXPECT_EQ(Read(Path("dotfiles/mimeapps.list")), ForeignList);
}

} // namespace
