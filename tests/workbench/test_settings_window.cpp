// The settings through the main window: what one run leaves at exit comes back at the next
// start, the stored language wins, the reset to defaults, where the file lives, and that a test
// run leaves no file behind in the home or build folder.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "fm_Trace.h"
#include "frm_Algorithms.h"
#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsRun.h"
#include "frm_RunPanels.h"
#include "frm_Setup.h"
#include "prompter_double.h"
#include "unt_Highlighter.h"
#include "unt_Localization.h"
#include "unt_ReadReason.h"
#include "unt_Register.h"
#include "unt_Settings.h"
#include "unt_SettingsFile.h"
#include "vlm_Encoding.h"

namespace {

// The settings dialog shown while `fill` works in it, as the user sees it.
std::function<int(QDialog *)> Shown(const std::function<int(TfrmSetup &)> &fill) {
    return [fill](QDialog *dialog) {
        dialog->show();
        const int result = fill(*static_cast<TfrmSetup *>(dialog));
        dialog->hide();
        return result;
    };
}

QByteArray FileBytes(const QString &fileName) {
    QByteArray bytes;
    return ReadSettingsFile(fileName, bytes) ? bytes : QByteArray();
}

QByteArray StringField(const std::string &text) {
    QByteArray bytes(4, '\0');
    bytes[0] = char(text.size());
    return bytes + QByteArray::fromStdString(text);
}

// The file names below a folder, relative to it.
QStringList FilesBelow(const QString &folder) {
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList ErrorLines(const TfrmAlgorithms &window) {
    QStringList lines;
    const QListWidget *errors = window.AlgorithmsRun()->Panels()->lboErrors;
    for (int i = 0; i < errors->count(); ++i)
        lines << errors->item(i)->text();
    return lines;
}

QStringList Entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override { SetPrompter(&Prompts); }
    void TearDown() override {
        if (Window)
            Exit();
        SetPrompter(nullptr);
    }

    // A start as main() makes it: created, then shown (which opens a new document).
    TfrmAlgorithms &Start(const QString &programDir = QString()) {
        Window = std::make_unique<TfrmAlgorithms>(nullptr, programDir);
        Window->show();
        return *Window;
    }
    // A normal exit: the documents agree to close, the window closes and is freed.
    void Exit() {
        for (TfrmEditor *editor : Window->Editors())
            editor->SetModified(false);
        EXPECT_TRUE(Window->close());
        Window.reset();
    }
    TfrmAlgorithms &Restart(const QString &programDir = QString()) {
        Exit();
        return Start(programDir);
    }

    TPrompterDouble Prompts;
    std::unique_ptr<TfrmAlgorithms> Window;
};

TEST_F(SettingsWindow, AFirstStartWritesTheDefaultsAtExitAndTheNextStartReadsThem) {
    TfrmAlgorithms &first = Start();
    EXPECT_FALSE(first.LoadSettings()); // no file: a first start
    EXPECT_EQ(first.Language(), "English");
    Exit();

    const QByteArray bytes = FileBytes(SettingsFileName());
    const QByteArray begin =
        QByteArray::fromHex("0800000007000000") + "English" + QByteArray::fromHex("00008000");
    EXPECT_EQ(bytes.left(begin.size()).toHex(' '), begin.toHex(' '));
    EXPECT_EQ(ReadLanguage(), "English");

    TfrmAlgorithms &second = Start();
    EXPECT_TRUE(second.LoadSettings());
    TSettings written;
    ASSERT_TRUE(LoadSettings(bytes, written));
    TSettings now = second.GatherSettings();
    written.Layout = now.Layout = QByteArray(); // the toolkit's own bytes
    EXPECT_TRUE(now == written);
}

TEST_F(SettingsWindow, EverySettingAndThePanelLayoutComeBackAfterARestart) {
    TfrmAlgorithms &first = Start();
    TSettings s = first.GatherSettings();
    s.Editor.SelectionForeground = QColor(1, 2, 3);
    s.Editor.LineColors.StopLineBackground = QColor(200, 10, 10);
    s.Editor.FontName = QStringLiteral("DejaVu Sans Mono");
    s.Editor.FontSize = 15;
    s.Editor.ShowLineNumbers = false;
    s.Rules[srKeyWords] = {QColor(255, 128, 0), QColor(0, 0, 64), fsBold | fsItalic};
    s.OutputFont = {QStringLiteral("Liberation Mono"), 13, fsBold};
    s.ErrorsFont = {QStringLiteral("DejaVu Sans"), 11, fsItalic};
    s.VariablesFont = {QStringLiteral("Liberation Sans"), 12, fsUnderline | fsStrikeOut};
    s.ValueAlignment = vaRight;
    s.ArrayAlignment = vaCenter;
    s.PseudoWords[wkWrite] = "vypis";
    s.PseudoMode = false;
    s.ReopenList = {QStringLiteral("/tmp/a.vlm")};
    first.ApplySettings(s);
    // The user moves a panel and closes another.
    first.addDockWidget(Qt::LeftDockWidgetArea, first.findChild<QDockWidget *>("dcpVariables"));
    first.findChild<QDockWidget *>("dcpErrors")->close();
    const TSettings before = first.GatherSettings();
    EXPECT_EQ(before.Editor, s.Editor);
    EXPECT_EQ(before.OutputFont, s.OutputFont);

    TfrmAlgorithms &second = Restart();
    TSettings after = second.GatherSettings();
    after.Layout = before.Layout;
    EXPECT_TRUE(after == before);
    EXPECT_EQ(second.dockWidgetArea(second.findChild<QDockWidget *>("dcpVariables")), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(second.findChild<QDockWidget *>("dcpErrors")->isHidden());
    EXPECT_FALSE(second.Action("actViewErrors")->isChecked());
    // What the windows show, not only what the value says.
    TfrmEditor *editor = second.ActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->ShowLineNumbers());
    EXPECT_EQ(editor->LineColors().StopLineBackground, QColor(200, 10, 10));
    EXPECT_EQ(editor->Lexer()->color(hrKeyWords), QColor(255, 128, 0));
    const TRunPanels *panels = second.AlgorithmsRun()->Panels();
    EXPECT_EQ(panels->memOutput->font().pointSize(), 13);
    EXPECT_TRUE(panels->memOutput->font().bold());
    EXPECT_TRUE(panels->lboErrors->font().italic());
    EXPECT_TRUE(panels->grdVariables->font().strikeOut());
    EXPECT_EQ(panels->ValueAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(panels->ArrayAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);
}

// The live check, the timeline and the trace layout are kept in the settings file; what an
// older workbench kept beside the stored language comes over at the first start and leaves it.
TEST_F(SettingsWindow, ViewPreferencesLiveInTheFileAndOldStoredOnesComeOverOnce) {
    {
        QSettings old(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
        old.setValue(QStringLiteral("LiveCheck"), false);
        old.setValue(QStringLiteral("TraceLayout"), 1);
    }
    TfrmAlgorithms &first = Start();
    EXPECT_FALSE(first.AlgorithmsRun()->Debug()->actLiveCheck->isChecked());
    EXPECT_EQ(first.AlgorithmsHistory()->Trace->cbxTraceLayout->currentIndex(), 1);
    EXPECT_FALSE(QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).contains("LiveCheck"));
    first.AlgorithmsHistory()->actViewTimeline->trigger();
    Exit();

    TSettings written;
    ASSERT_TRUE(LoadSettings(FileBytes(SettingsFileName()), written));
    EXPECT_EQ(written.View, (TViewPreferences{false, true, tcDeskCheck}));

    ViewPreferences() = TViewPreferences(); // as a new process has them
    TfrmAlgorithms &second = Start();
    EXPECT_FALSE(second.AlgorithmsRun()->Debug()->actLiveCheck->isChecked());
    EXPECT_TRUE(second.AlgorithmsHistory()->actViewTimeline->isChecked());
    EXPECT_FALSE(second.AlgorithmsHistory()->tlbTimeline->isHidden());
    EXPECT_EQ(second.AlgorithmsHistory()->Trace->cbxTraceLayout->currentIndex(), 1);
}

TEST_F(SettingsWindow, AFileCutShortStartsWithWhatItHoldsAndDefaultsForTheRest) {
    TfrmAlgorithms &first = Start();
    const TSettings defaults = first.GatherSettings();
    TSettings s = defaults;
    s.Editor.FontSize = 14;
    s.Rules[srNumbers].Foreground = QColor(255, 0, 255);
    s.VariablesFont.Size = 13;
    s.ArrayAlignment = vaLeft;
    s.PseudoWords[wkRead] = "nacti";
    s.PseudoMode = false;
    s.ReopenList = {QStringLiteral("/tmp/a.vlm"), QStringLiteral("/tmp/b.vlm")};
    first.ApplySettings(s);
    Exit();
    const QByteArray full = FileBytes(SettingsFileName());
    ASSERT_FALSE(full.isEmpty());

    // Every byte offset is the codec's test; here a spread of them through a real start.
    for (qsizetype length = 0; length < full.size(); length += 61) {
        WriteSettingsFile(SettingsFileName(), full.left(length));
        TfrmAlgorithms &window = Start();
        TSettings expected = defaults;
        EXPECT_EQ(LoadSettings(full.left(length), expected), window.LoadSettings()) << length;
        TSettings now = window.GatherSettings();
        now.Layout = expected.Layout = QByteArray();
        EXPECT_TRUE(now == expected) << length;
        EXPECT_TRUE(Prompts.Errors.isEmpty()) << length;
        Window.reset(); // no exit: the next length writes its own file
    }
}

TEST_F(SettingsWindow, AChangedKeywordAndTheCodeVocabularySurviveTheEnglishWordsAreNeverWritten) {
    TfrmAlgorithms &first = Start();
    first.Algorithm().KeyWords().Setskw(wkIf, Utf8ToCp1250("když"));
    first.UpdateActions();
    first.Action("actModeCode")->trigger();
    Exit();

    const QByteArray bytes = FileBytes(SettingsFileName());
    EXPECT_TRUE(bytes.contains(StringField(Utf8ToCp1250("když"))));
    for (const char *code : {"if", "then", "begin", "end", "while", "write", "read", "sleep"})
        EXPECT_FALSE(bytes.contains(StringField(code))) << code;

    TfrmAlgorithms &second = Start();
    EXPECT_EQ(second.Algorithm().KeyWords().skw(wkIf), Utf8ToCp1250("když"));
    EXPECT_FALSE(second.Algorithm().KeyWords().PseudoMode);
    second.UpdateActions();
    EXPECT_TRUE(second.Action("actModeCode")->isChecked());
    EXPECT_TRUE(second.ScreenRules().IsKeyWord(QStringLiteral("begin")));
    // An algorithm in the code vocabulary passes its check at once.
    TfrmEditor *editor = second.ActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetLines({"begin", "  x := 1;", "  if x > 0 then write(x);", "end."});
    second.UpdateActions();
    second.Action("actCompile")->trigger();
    EXPECT_EQ(ErrorLines(second).join("\n").toStdString(), "");

    // Back to the pseudocode: the changed word is the one checked.
    second.Action("actModeKirda")->trigger();
    editor->SetLines({QString::fromUtf8("začátek"), "  x := 1;",
                      QString::fromUtf8("  když x > 0 pak napiš(x);"), "konec."});
    second.UpdateActions();
    second.Action("actCompile")->trigger();
    EXPECT_EQ(ErrorLines(second).join("\n").toStdString(), "");
}

TEST_F(SettingsWindow, DoubleQuotedStringsAndBraceCommentsTakeTheColoursOfTheFirstRules) {
    TSettings s;
    s.Rules[srString] = {QColor(255, 0, 0), QColor(255, 255, 255), fsItalic};
    s.Rules[srComment] = {QColor(0, 128, 0), QColor(240, 240, 240), fsBold};
    WriteSettingsFile(SettingsFileName(), SaveSettings(s));

    TfrmAlgorithms &window = Start();
    for (auto [first, second] : {std::pair{hrString1, hrString2}, std::pair{hrComment1, hrComment2}}) {
        EXPECT_EQ(window.ScreenRules().Rule(second), window.ScreenRules().Rule(first));
        EXPECT_EQ(window.ActiveEditor()->Lexer()->color(second), window.ScreenRules().Rule(first).Foreground);
        EXPECT_EQ(window.ActiveEditor()->Lexer()->paper(second), window.ScreenRules().Rule(first).Background);
    }
    EXPECT_EQ(window.ScreenRules().Rule(hrString2).Foreground, QColor(255, 0, 0));
    EXPECT_EQ(window.ScreenRules().Rule(hrComment2).FontStyle, fsBold);
}

TEST_F(SettingsWindow, AReopenListOfNineComesBackInOrderWithEveryCharacter) {
    QStringList list;
    for (int i = 1; i <= 8; ++i)
        list << QStringLiteral("/home/žák/algoritmus %1.vlm").arg(i);
    list.insert(3, QStringLiteral("/tmp/日本/π ∑.vlm")); // outside Windows-1250
    TfrmAlgorithms &first = Start();
    first.SetReopenList(list);
    ASSERT_EQ(first.ReopenList(), list);

    TfrmAlgorithms &second = Restart();
    EXPECT_EQ(second.ReopenList(), list);
    QStringList menu;
    for (QAction *item : second.findChild<QMenu *>("mnuReopen")->actions())
        menu << item->data().toString();
    EXPECT_EQ(menu, list);
}

TEST_F(SettingsWindow, TheStoredLanguageWinsOverTheFileWhateverTheFileLength) {
    const QString sourceDir = QStringLiteral(VELMORA_SOURCE_DIR);
    const QString czech = QStringLiteral("Čeština");
    TSettings english;
    TSettings fromFile;
    fromFile.Language = czech;
    TSettings empty;
    empty.Language.clear();
    struct TCase {
        const char *Name;
        QByteArray File; // empty: no file
        QString Stored;
        QString Expected;
    };
    const TCase cases[] = {
        {"file English, stored Čeština", SaveSettings(english), czech, czech},
        {"file Čeština, nothing stored", SaveSettings(fromFile), QString(), czech},
        {"file cut after its version", SaveSettings(english).left(4), czech, czech},
        {"file cut in the language", SaveSettings(english).left(9), czech, czech},
        {"file cut after its version, nothing stored", SaveSettings(fromFile).left(6), QString(), "English"},
        {"no file, stored Čeština", QByteArray(), czech, czech},
        {"file of version 7, as if there were none",
         QByteArray::fromHex("07000000") + SaveSettings(fromFile).mid(4), QString(), "English"},
        {"empty language in the file", SaveSettings(empty), QString(), QString()},
    };
    for (const TCase &c : cases) {
        DeleteSettingsFile(SettingsFileName());
        if (!c.File.isEmpty())
            WriteSettingsFile(SettingsFileName(), c.File);
        WriteLanguage(c.Stored);
        TfrmAlgorithms &window = Start(sourceDir);
        EXPECT_EQ(window.Language(), c.Expected) << c.Name;
        // The window speaks it: the English file names the File menu "File".
        EXPECT_EQ(window.findChild<QMenu *>("mnuFile")->title().remove(u'&') == "File",
                  c.Expected == "English")
            << c.Name;
        Window.reset(); // no exit: the next case writes its own file
    }
}

TEST_F(SettingsWindow, ResetThenExitWritesNothingAndTheNextStartIsAFirstStart) {
    TfrmAlgorithms &first = Start();
    first.SetReopenList({QStringLiteral("/tmp/a.vlm")});
    TfrmAlgorithms &second = Restart();
    ASSERT_TRUE(QFile::exists(SettingsFileName()));
    ASSERT_EQ(ReadLanguage(), "English");

    // No leaves everything as it was.
    Prompts.Answer = QMessageBox::No;
    second.UpdateActions();
    ASSERT_TRUE(second.Action("actSetupDefault")->isEnabled());
    second.Action("actSetupDefault")->trigger();
    EXPECT_EQ(Prompts.Questions.size(), 1);
    EXPECT_TRUE(Prompts.Informations.isEmpty());
    EXPECT_TRUE(QFile::exists(SettingsFileName()));
    EXPECT_FALSE(second.ResetPending());

    Prompts.Answer = QMessageBox::Yes;
    second.Action("actSetupDefault")->trigger();
    ASSERT_EQ(Prompts.Questions.size(), 2);
    EXPECT_EQ(Prompts.QuestionCaptions[1], QString::fromUtf8("Obnovit výchozí nastavení"));
    EXPECT_EQ(Prompts.Questions[1], GetMessageText("DefaultSetupQuestion"));
    EXPECT_EQ(Prompts.QuestionIcons[1], QMessageBox::Question);
    EXPECT_EQ(Prompts.Informations, QStringList{GetMessageText("DefaultSetup")});
    EXPECT_EQ(Prompts.InformationCaptions, QStringList{QString::fromUtf8("Obnovit výchozí nastavení")});
    EXPECT_TRUE(second.ResetPending());
    EXPECT_FALSE(QFile::exists(SettingsFileName()));
    EXPECT_EQ(ReadLanguage(), "");
    second.UpdateActions();
    EXPECT_FALSE(second.Action("actSetupDefault")->isEnabled());
    // The running program keeps its settings until it ends.
    EXPECT_EQ(second.ReopenList(), QStringList{"/tmp/a.vlm"});

    // Exit writes nothing, and the next start is a first start.
    Exit();
    EXPECT_FALSE(QFile::exists(SettingsFileName()));
    EXPECT_EQ(ReadLanguage(), "");
    EXPECT_TRUE(FilesBelow(QFileInfo(SettingsFileName()).absolutePath()).isEmpty());
    TfrmAlgorithms &third = Start();
    EXPECT_FALSE(third.LoadSettings());
    EXPECT_TRUE(third.ReopenList().isEmpty());
    EXPECT_FALSE(third.ResetPending());
}

TEST_F(SettingsWindow, SavingReplacesTheFileWholeThroughATemporaryOne) {
    const QString fileName = SettingsFileName();
    WriteSettingsFile(fileName, SaveSettings(TSettings()));
    const QByteArray old = FileBytes(fileName);
    // A second name for the old file: a write in place would change what it shows.
    const QString oldName = fileName + QStringLiteral(".old");
    ASSERT_EQ(::link(QFile::encodeName(fileName).constData(), QFile::encodeName(oldName).constData()), 0);

    TfrmAlgorithms &window = Start();
    window.SetReopenList({QStringLiteral("/tmp/b.vlm")});
    Exit();
    EXPECT_EQ(FileBytes(oldName), old);
    EXPECT_NE(FileBytes(fileName), old);
    // Nothing else is left beside it.
    EXPECT_EQ(Entries(QFileInfo(fileName).absolutePath()),
              (QStringList{QFileInfo(fileName).fileName(), QFileInfo(oldName).fileName()}));
    QFile::remove(oldName);
}

// A settings file that cannot be written: the program still ends, and the user hears of it
// once, at the first failed write of the run, not at every apply and exit.
TEST_F(SettingsWindow, AFailedWriteIsToldOnceAndLetsTheProgramEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where the settings folder should be: the folder cannot be made.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString saved = SettingsFileName();
    SetSettingsFileName(dir.filePath("blocker/settings.dat"));
    TfrmAlgorithms &window = Start();
    Prompts.OnSetup = Shown([](TfrmSetup &dialog) {
        dialog.chbFontStyleBoldErrors->setChecked(!dialog.chbFontStyleBoldErrors->isChecked());
        dialog.actOK->trigger();
        return QDialog::Accepted;
    });
    window.Action("actSetupEditor")->trigger();
    ASSERT_EQ(Prompts.Errors.size(), 1);
    EXPECT_TRUE(Prompts.Errors[0].contains("blocker")) << Prompts.Errors[0].toStdString();
    window.Action("actSetupEditor")->trigger();
    Exit(); // expects close() to succeed
    SetSettingsFileName(saved);
    EXPECT_EQ(Prompts.Errors.size(), 1);
    EXPECT_EQ(Entries(dir.path()), QStringList{"blocker"});
}

// OK in the settings dialog writes the file at once (a crash later loses nothing), except
// while a reset to defaults is pending.
TEST_F(SettingsWindow, OkWritesTheSettingsAtOnceUnlessAResetIsPending) {
    TfrmAlgorithms &window = Start();
    QFile::remove(SettingsFileName());
    bool bold = false;
    Prompts.OnSetup = Shown([&bold](TfrmSetup &dialog) {
        bold = !dialog.chbFontStyleBoldErrors->isChecked();
        dialog.chbFontStyleBoldErrors->setChecked(bold);
        dialog.actOK->trigger();
        return QDialog::Accepted;
    });
    window.Action("actSetupEditor")->trigger();
    TSettings written;
    ASSERT_TRUE(LoadSettings(FileBytes(SettingsFileName()), written));
    TSettings now = window.GatherSettings();
    written.Layout = now.Layout = QByteArray(); // the toolkit's own bytes
    EXPECT_TRUE(written == now);
    EXPECT_EQ(bool(now.ErrorsFont.Style & fsBold), bold);

    Prompts.Answer = QMessageBox::Yes;
    window.Action("actSetupDefault")->trigger();
    ASSERT_TRUE(window.ResetPending());
    window.Action("actSetupEditor")->trigger();
    EXPECT_FALSE(QFile::exists(SettingsFileName()));
    EXPECT_TRUE(Prompts.Errors.isEmpty());
}

// A settings file beside a program whose settings are kept elsewhere is a preset: read while
// the user has no file of their own, and never written.
TEST_F(SettingsWindow, APresetBesideTheProgramIsReadAndChangesGoToTheUsersFile) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    TSettings preset;
    preset.Language = QStringLiteral("English");
    preset.ReopenList = {QStringLiteral("/lab/task1.vlm")};
    const QString presetFile = QDir(program.path()).filePath("settings.dat");
    WriteSettingsFile(presetFile, SaveSettings(preset));
    const QByteArray presetBytes = FileBytes(presetFile);
    QFile::remove(SettingsFileName());

    TfrmAlgorithms &window = Start(program.path());
    EXPECT_EQ(window.ReopenList(), QStringList{"/lab/task1.vlm"});
    window.SetReopenList({QStringLiteral("/home/student/mine.vlm")});
    Exit();
    EXPECT_EQ(FileBytes(presetFile), presetBytes);
    TfrmAlgorithms &again = Start(program.path());
    EXPECT_EQ(again.ReopenList(), QStringList{"/home/student/mine.vlm"});
}

// What stands at the settings file's name, by its type and size, seen through links.
std::pair<mode_t, off_t> Kind(const QString &fileName) {
    struct stat info {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {0, 0};
    return {info.st_mode & S_IFMT, info.st_size};
}

// Something that is no regular file, or too large, at the settings file's name: the start
// neither waits nor reads it whole, says once why it is left alone, and the exit leaves it
// as it was (a device node is never replaced by a regular file). The nodes are made in a
// temporary folder.
TEST_F(SettingsWindow, ANameThatHoldsNoUsableFileIsNeitherReadNorReplacedAndTheUserIsTold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray device = QFile::encodeName(dir.filePath("zero"));
    const bool haveDevice = ::mknod(device.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    const struct {
        const char *What;
        std::function<void(const QByteArray &)> Make;
    } cases[] = {
        {"a FIFO no one writes to",
         [](const QByteArray &name) { ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); }},
        {"a folder", [](const QByteArray &name) { ASSERT_TRUE(QDir().mkpath(QFile::decodeName(name))); }},
        {"a loop of links",
         [](const QByteArray &name) { ASSERT_EQ(::symlink(name.constData(), name.constData()), 0); }},
        {"a sparse file beyond the bound",
         [](const QByteArray &name) {
             QFile file(QFile::decodeName(name));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(3ll * 1024 * 1024 * 1024));
         }},
        {"a device node",
         [&](const QByteArray &name) {
             ASSERT_EQ(::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 5)), 0);
         }},
        {"a link to a device node",
         [&](const QByteArray &name) { ASSERT_EQ(::symlink(device.constData(), name.constData()), 0); }},
    };
    const QString saved = SettingsFileName();
    int n = 0;
    for (const auto &c : cases) {
        if (!haveDevice && QByteArray(c.What).contains("device"))
            continue; // no right to make device nodes here
        const QString fileName = dir.filePath(QStringLiteral("case%1/settings.dat").arg(++n));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).absolutePath()));
        c.Make(QFile::encodeName(fileName));
        const auto before = Kind(fileName);
        SetSettingsFileName(fileName);

        TfrmAlgorithms &window = Start();
        EXPECT_EQ(window.SettingsFile().OnDisk(), sdLeftAlone) << c.What;
        const QString notice = window.SettingsFile().Notice();
        EXPECT_TRUE(notice.contains(fileName)) << c.What << ": " << notice.toStdString();
        EXPECT_EQ(window.statusBar()->currentMessage(), notice) << c.What;
        window.SetReopenList({QStringLiteral("/tmp/a.vlm")});
        Exit();
        EXPECT_EQ(Kind(fileName), before) << c.What;
        EXPECT_FALSE(QFile::exists(fileName + ".bad")) << c.What;
        EXPECT_TRUE(Prompts.Errors.isEmpty()) << c.What;
    }
    SetSettingsFileName(saved);
    // The reasons, in the interface's language.
    EXPECT_EQ(ReadReasonText(roNotRegular), GetMessageText("ReadNotRegular"));
    EXPECT_EQ(ReadReasonText(roTooLarge, MaxSettingsBytes), FormatMessage("ReadTooLarge", {4}));
}

// A file read in part, or not of this version, is the user's: it is kept beside the new one
// before anything is written over it, and the user is told once.
TEST_F(SettingsWindow, ADamagedFileIsKeptAsBadBesideTheNewOneAndTheUserIsTold) {
    TfrmAlgorithms &first = Start();
    first.SetReopenList({QStringLiteral("/tmp/a.vlm")});
    Exit();
    const QByteArray whole = FileBytes(SettingsFileName());
    const QString bad = SettingsFileName() + QStringLiteral(".bad");
    for (const QByteArray &damaged :
         {whole.left(whole.size() - 3), whole + "extra", QByteArray::fromHex("07000000") + whole.mid(4)}) {
        WriteSettingsFile(SettingsFileName(), damaged);
        TfrmAlgorithms &window = Start();
        EXPECT_EQ(window.SettingsFile().OnDisk(), sdDamaged);
        EXPECT_EQ(FileBytes(bad), damaged);
        EXPECT_EQ(window.statusBar()->currentMessage(),
                  FormatMessage("SettingsDamaged", {SettingsFileName(), bad}));
        Exit();
        EXPECT_EQ(FileBytes(bad), damaged);
        TSettings read;
        EXPECT_EQ(ReadSettings(FileBytes(SettingsFileName()), read), scWhole);
        QFile::remove(bad);
    }
    // A whole file says nothing.
    TfrmAlgorithms &window = Start();
    EXPECT_EQ(window.SettingsFile().OnDisk(), sdRead);
    EXPECT_TRUE(window.SettingsFile().Notice().isEmpty());
    EXPECT_FALSE(QFile::exists(bad));
}

TEST_F(SettingsWindow, AFileThatCannotBeReadIsNeverOverwritten) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    WriteSettingsFile(SettingsFileName(), SaveSettings(TSettings()));
    const QByteArray old = FileBytes(SettingsFileName());
    ASSERT_TRUE(QFile::setPermissions(SettingsFileName(), QFileDevice::WriteOwner));
    TfrmAlgorithms &window = Start();
    EXPECT_EQ(window.SettingsFile().OnDisk(), sdLeftAlone);
    EXPECT_TRUE(window.SettingsFile().Notice().contains(GetMessageText("ReadNoPermission")));
    window.SetReopenList({QStringLiteral("/tmp/a.vlm")});
    Exit();
    ASSERT_TRUE(QFile::setPermissions(SettingsFileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(FileBytes(SettingsFileName()), old);
}

// A language file whose keywords cannot all be used is mended with the built-in words at a
// first start, and the user is told once which words were left out.
TEST_F(SettingsWindow, KeywordsOfTheLanguageFileThatWereMendedAreToldOnce) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QDir(program.path()).mkpath("Languages"));
    QFile lng(program.filePath("Languages/Test.lng"));
    ASSERT_TRUE(lng.open(QIODevice::WriteOnly));
    lng.write("[Language]\nLocale=cs\n[KeyWords]\nbegin=konec\nif=kdyz\n");
    lng.close();
    TfrmAlgorithms &window = Start(program.path());
    const QString notice = window.statusBar()->currentMessage();
    EXPECT_TRUE(notice.contains("begin=konec")) << notice.toStdString();
    EXPECT_FALSE(notice.contains("if=")) << notice.toStdString();
    EXPECT_EQ(window.Algorithm().KeyWords().skw(wkIf), "kdyz");
}

TEST_F(SettingsWindow, TheFileIsBesideAPortableProgramElseInTheUsersConfigFolder) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString saved = SettingsFileName();
    SetSettingsFileName(QString());
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString besideless = SettingsFileName(program.path());
    QDir(program.path()).mkdir(QStringLiteral("Languages"));
    const QString beside = SettingsFileName(program.path());
    SetSettingsFileName(saved);

    EXPECT_EQ(besideless, QDir(configFolder).filePath("settings.dat"));
    EXPECT_EQ(beside, QDir(program.path()).filePath("settings.dat"));
    // The test run's own configuration folder, never the user's.
    EXPECT_TRUE(configFolder.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
        << configFolder.toStdString();
    EXPECT_FALSE(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QDir::homePath() + "/.config"));
}

TEST(StoredLanguage, IsWrittenReadAndRemovedWithItsStore) {
    EXPECT_EQ(ReadLanguage(), "");
    WriteLanguage(QStringLiteral("Čeština"));
    EXPECT_EQ(ReadLanguage(), QStringLiteral("Čeština"));
    const QString store = QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).fileName();
    EXPECT_TRUE(QFile::exists(store));
    WriteLanguage(QString());
    EXPECT_EQ(ReadLanguage(), "");
    EXPECT_FALSE(QFile::exists(store));
}

// Runs this program's other tests as a stranger to the machine: a home folder of its own,
// no XDG folders given, a working folder of its own. Afterwards none of them holds a file
// and no file came beside the test programs or into the build folder.
TEST(TestRun, LeavesNoFileInTheHomeOrBuildFolder) {
    QTemporaryDir home, work, temp;
    ASSERT_TRUE(home.isValid() && work.isValid() && temp.isValid());
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString buildDir = QDir(programDir).absoluteFilePath("..");
    const QStringList besideBefore = Entries(programDir), buildBefore = Entries(buildDir);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert("HOME", home.path());
    env.insert("TMPDIR", temp.path());
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(work.path());
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SettingsWindow.*:StoredLanguage.*"});
    ASSERT_TRUE(child.waitForFinished(110000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().right(2000).toStdString();

    EXPECT_EQ(FilesBelow(home.path()), QStringList());
    EXPECT_EQ(FilesBelow(work.path()), QStringList());
    EXPECT_EQ(FilesBelow(temp.path()), QStringList());
    EXPECT_EQ(Entries(programDir), besideBefore);
    EXPECT_EQ(Entries(buildDir), buildBefore);
}
