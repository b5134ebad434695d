// The one main() of every workbench test: it owns the QApplication, and it picks the
// offscreen platform when there is no display, so test discovery works on a bare machine.
//
// Tests never touch the user's files: the XDG folders (where the stored language, the
// configuration and the caches go) and the settings file point into a temporary folder that
// goes when the run ends, and every test starts as a new user would, with neither a settings
// file nor a stored language (and a first-run dialog that takes the language it offers).
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "prompter_double.h"
#include "unt_Settings.h"
#include "unt_SettingsFile.h"

namespace {

class TFreshUserEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override {
        QFile::remove(SettingsFileName());
        QFile::remove(SettingsFileName() + QStringLiteral(".bad"));
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).clear();
        ViewPreferences() = TViewPreferences();
        SetPrompter(&FirstRun);
    }
    void OnTestEnd(const ::testing::TestInfo &) override { SetPrompter(nullptr); }

private:
    // A new user who takes the language the first-run dialog offers and closes it without
    // being asked about the association; nothing is shown. Tests that care about a question
    // or the first run install a prompter of their own.
    TPrompterDouble FirstRun;
};

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Before anything reads the environment: QSettings keeps the paths it first sees.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    // A private runtime folder too, or Qt makes one of its own in the system's temporary folder.
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    SetSettingsFileName(home.filePath(QStringLiteral("settings/settings.dat")));
    // No help or update server, whatever the build or the caller's environment names: no test
    // sends a request anywhere but to a server of its own.
    qputenv("VELMORA_SERVER", "");

    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshUserEachTest);
    return RUN_ALL_TESTS();
}
