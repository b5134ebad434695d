// The first start: the first-run dialog with zero, one and two (or more) language files, its
// translation on every choice, the association question on OK in the chosen language, and
// the whole path through start-up: a first start, a normal exit, a second start without the
// dialog. The association goes into XDG folders of the test's own.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "frm_FirstRun.h"
#include "unt_Localization.h"
#include "unt_Register.h"
#include "unt_SettingsFile.h"
#include "workbench_fixture.h"

namespace {

// The name of the Czech language file and of its entry in the language list.
const QString Czech = QString::fromUtf8("Čeština");

// The three XDG variables are pointed at folders inside the test's temporary directory, so the
// file association is written there. TearDown restores the saved values. An empty file with the
// owner's execute bit stands as the program the association names.
class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"}) {
            Saved.append({name, qgetenv(name)});
            const QString path = Dir.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            qputenv(name, QFile::encodeName(path));
        }
        QDir().mkpath(Dir.filePath("program/Languages"));
        Program = Dir.filePath("program/velmora");
        QFile program(Program);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.setPermissions(program.permissions() | QFile::ExeOwner);
        SetPrompter(&Prompts);
        // The message table is cleared and reloaded with the built-in texts, so no language loaded
        // by an earlier test carries over.
        MessageTable().clear();
        LoadDefaultMessages();
    }
    void TearDown() override {
        SetPrompter(nullptr);
        for (const auto &[name, value] : Saved)
            qputenv(name, value);
    }

    QString ProgramDir() const { return Dir.filePath("program"); }
    // A shipped language file, copied under `name`.
    void Ship(const QString &shipped, const QString &name = QString()) {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(VELMORA_SOURCE_DIR) + "/Languages/" + shipped + ".lng",
                                LanguageFile(name.isEmpty() ? shipped : name)));
    }
    void WriteLanguageFile(const QString &name, const QByteArray &text) {
        QFile file(LanguageFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString LanguageFile(const QString &name) const { return ProgramDir() + "/Languages/" + name + ".lng"; }

    std::unique_ptr<TfrmFirstRun> Dialog() { return std::make_unique<TfrmFirstRun>(ProgramDir(), Program); }

    QTemporaryDir Dir;
    QString Program;
    TPrompterDouble Prompts;
    QList<std::pair<const char *, QByteArray>> Saved;
};

// Without an English file, the heading stays in the built-in Czech. "ENGLISH" is preselected over
// "Deutsch", which shows the English name is matched regardless of case. With zero files the list
// is empty and nothing is selected.
TEST_F(FirstRun, PreselectsEnglishElseTheFirstAndShowsItsTexts) {
    struct TCase {
        QStringList Files;
        QString Selected;
        const char *Heading;
    };
    const TCase cases[] = {
        {{}, "", "První spuštění programu Velmora"},
        {{Czech}, Czech, "První spuštění programu Velmora"},
        {{"English", Czech}, "English", "The first start of Velmora"},
        {{"Deutsch", "ENGLISH"}, "ENGLISH", "The first start of Velmora"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Files.join(",").toStdString());
        // The language folder is emptied before each case, so files from the previous case do not
        // add to the list.
        for (const QString &old : QDir(ProgramDir() + "/Languages").entryList(QDir::Files))
            QFile::remove(ProgramDir() + "/Languages/" + old);
        for (const QString &file : c.Files)
            Ship(file == Czech ? Czech : "English", file);
        auto dialog = Dialog();
        EXPECT_EQ(dialog->cbxLanguage->count(), c.Files.size());
        EXPECT_EQ(dialog->Language(), c.Selected);
        EXPECT_EQ(dialog->lblFirstRun->text(), QString::fromUtf8(c.Heading));
    }
}

// Each choice in the list retranslates the open dialog at once. Choosing "Partial" after Czech
// shows that texts missing from a file return to the built-in ones, such as the Czech heading and
// "Help", rather than keeping the Czech of the previous choice.
TEST_F(FirstRun, EveryChoiceTranslatesTheDialogAtOnce) {
    Ship("English");
    Ship(Czech);
    // A file with one text: the rest are the built-in texts, not the previous language's.
    WriteLanguageFile("Partial", "[frmFirstRun]\nlblLanguage.Caption=Pick one:\n");
    auto dialog = Dialog();
    ASSERT_EQ(dialog->Language(), "English");
    EXPECT_EQ(dialog->lblLanguage->text(), "Choose the language of the program's interface:");
    EXPECT_EQ(dialog->btnOk->text(), "&OK");

    dialog->cbxLanguage->setCurrentIndex(dialog->cbxLanguage->findText(Czech));
    EXPECT_EQ(dialog->lblLanguage->text(), QString::fromUtf8("Zvolte si svůj jazyk pro prostředí programu:"));
    EXPECT_EQ(dialog->actHelp->text(), QString::fromUtf8("Nápověda"));

    dialog->cbxLanguage->setCurrentIndex(dialog->cbxLanguage->findText("Partial"));
    EXPECT_EQ(dialog->lblLanguage->text(), "Pick one:");
    EXPECT_EQ(dialog->lblFirstRun->text(), QString::fromUtf8("První spuštění programu Velmora"));
    EXPECT_EQ(dialog->actHelp->text(), "Help");

    dialog->cbxLanguage->setCurrentIndex(dialog->cbxLanguage->findText("English"));
    EXPECT_EQ(dialog->lblFirstRun->text(), "The first start of Velmora");
    EXPECT_EQ(dialog->actHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

// The Yes button's text in the language installed when the question was asked.
class TTextPrompter : public TPrompterDouble {
public:
    // Records the Yes button's text from Qt's translator as it stands when the question is asked.
    // This shows whether Qt's own translation followed the chosen language.
    QStringList YesButtons;
    QMessageBox::StandardButton Question(QWidget *parent, const QString &caption, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton def, QMessageBox::Icon icon) override {
        YesButtons << QCoreApplication::translate("QPlatformTheme", "&Yes");
        return TPrompterDouble::Question(parent, caption, text, buttons, def, icon);
    }
};

TEST_F(FirstRun, OkAsksAboutTheAssociationInTheChosenLanguage) {
    Ship("English");
    Ship(Czech);
    // Mute's association text has two %s, which do not fit the one program path, and it has no
    // caption, so both come from the built-in texts.
    WriteLanguageFile("Mute", "[Messages]\nAssociateExtMessage=%s and %s\n");
    // The buttons speak the chosen language where Qt has it.
    const bool czechQt = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_cs.qm");
    struct TCase {
        QString Language;
        const char *Caption;
        const char *Text;
        const char *Yes;
    };
    const TCase cases[] = {
        {"English", "File association",
         "Do you want to associate files with the extension \".vlm\" with this "
         "program \"%1\"? You can change this setting later.",
         "&Yes"},
        {Czech, "Asociace koncovky",
         "Přejete si asociovat soubory s koncovkou \".vlm\" s tímto programem \"%1\"? Toto nastavení můžete "
         "později změnit.",
         czechQt ? "&Ano" : "&Yes"},
        // No caption, and a text that does not fit the path: the built-in texts.
        {"Mute", "Asociace koncovky",
         "Přejete si asociovat soubory s koncovkou \".vlm\" s tímto programem \"%1\"? Toto nastavení můžete "
         "později změnit.",
         nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Language.toStdString());
        TTextPrompter prompts;
        SetPrompter(&prompts);
        auto dialog = Dialog();
        dialog->cbxLanguage->setCurrentIndex(dialog->cbxLanguage->findText(c.Language));
        dialog->actOK->trigger();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(prompts.QuestionCaptions, QStringList{QString::fromUtf8(c.Caption)});
        EXPECT_EQ(prompts.Questions, QStringList{QString::fromUtf8(c.Text).arg(Program)});
        EXPECT_EQ(prompts.QuestionIcons, QList<QMessageBox::Icon>{QMessageBox::Information});
        if (c.Yes)
            EXPECT_EQ(prompts.YesButtons, QStringList{QString::fromUtf8(c.Yes)});
        // The double's default answer is No, so no association is written.
        EXPECT_FALSE(IsAssociated(Program)); // answered No
    }
    LoadQtTranslations(LanguageFile("English")); // the next tests begin in English
}

// Closing with reject counts as OK and still asks the question. After Yes associates the program,
// a second dialog's OK does not ask again, so the question count stays at 1.
TEST_F(FirstRun, YesAssociatesAndThenNothingIsAskedAgain) {
    Ship("English");
    TTextPrompter prompts;
    prompts.Answer = QMessageBox::Yes;
    SetPrompter(&prompts);
    {
        auto dialog = Dialog();
        dialog->reject(); // Esc, or the window's close button: OK
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    ASSERT_EQ(prompts.Questions.size(), 1);
    EXPECT_TRUE(prompts.Questions[0].contains("\"" + Program + "\"")) << prompts.Questions[0].toStdString();
    EXPECT_TRUE(IsAssociated(Program));

    auto dialog = Dialog();
    dialog->actOK->trigger();
    EXPECT_EQ(prompts.Questions.size(), 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// With no language file, exec returns Accepted on its own without asking anything. The timer
// rejects the dialog after ten seconds, so a dialog that waits for input fails the test instead of
// hanging it.
TEST_F(FirstRun, WithoutLanguagesTheDialogClosesByItselfUnasked) {
    auto dialog = Dialog();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, dialog.get(), [&] { dialog->done(QDialog::Rejected); });
    guard.start(10000);
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_TRUE(Prompts.QuestionCaptions.isEmpty());
}

// The Czech copy sets the if keyword to "kdyz" and moves the old value onto a separate line, so
// the window's keywords show whether the chosen file's pseudocode words were loaded at the first
// start.
TEST_F(FirstRun, FirstStartThenExitThenASecondStartWithoutTheDialog) {
    Ship("English");
    // Czech with pseudocode words of its own, to see them taken at the first start.
    QFile czech(QString::fromUtf8(VELMORA_SOURCE_DIR) + "/Languages/" + Czech + ".lng");
    ASSERT_TRUE(czech.open(QIODevice::ReadOnly));
    QByteArray text = czech.readAll();
    text.replace("\nif=", "\nif=kdyz\n; was=");
    WriteLanguageFile(Czech, text);

    Prompts.OnFirstRun = [&](QDialog *shown) {
        auto *dialog = static_cast<TfrmFirstRun *>(shown);
        EXPECT_EQ(dialog->Language(), "English");
        dialog->cbxLanguage->setCurrentIndex(dialog->cbxLanguage->findText(Czech));
        EXPECT_EQ(dialog->lblFirstRun->text(), QString::fromUtf8("První spuštění programu Velmora"));
        dialog->actOK->trigger();
        return dialog->result();
    };
    auto window = std::make_unique<TfrmAlgorithms>(nullptr, ProgramDir());
    EXPECT_EQ(Prompts.FirstRuns, 1);
    EXPECT_EQ(Prompts.QuestionCaptions, QStringList{"Asociace koncovky"});
    EXPECT_EQ(window->Language(), Czech);
    EXPECT_EQ(window->Action("actOpen")->text(), QString::fromUtf8("&Otevřít..."));
    EXPECT_EQ(window->Algorithm().KeyWords().skw(wkIf), "kdyz");
    window->show();
    // The window must close normally, because that is the exit that stores the language and writes
    // the settings file.
    ASSERT_TRUE(window->close());
    window.reset();
    EXPECT_EQ(ReadLanguage(), Czech);
    ASSERT_TRUE(QFile::exists(SettingsFileName()));

    // The second start must not show the dialog again, and it keeps Czech.
    window = std::make_unique<TfrmAlgorithms>(nullptr, ProgramDir());
    EXPECT_EQ(Prompts.FirstRuns, 1);
    EXPECT_EQ(window->Language(), Czech);
    EXPECT_EQ(window->Action("actOpen")->text(), QString::fromUtf8("&Otevřít..."));
    window.reset();

    // Without the settings file, the stored language still spares the user the dialog.
    QFile::remove(SettingsFileName());
    window = std::make_unique<TfrmAlgorithms>(nullptr, ProgramDir());
    EXPECT_EQ(Prompts.FirstRuns, 1);
    EXPECT_EQ(window->Language(), Czech);
}

// With no language files there is nothing to choose, so the window starts in English with no
// dialog and no question.
TEST_F(FirstRun, NoLanguageFilesNoDialogAndEnglishStays) {
    auto window = std::make_unique<TfrmAlgorithms>(nullptr, ProgramDir());
    EXPECT_EQ(Prompts.FirstRuns, 0);
    EXPECT_TRUE(Prompts.QuestionCaptions.isEmpty());
    EXPECT_EQ(window->Language(), "English");
}

} // namespace
