// Takes the pictures of the help's window pages from the real program: the first-run dialog,
// the main window after a run (output, variables and an array on show) and the print
// preview and the growth window, each in Czech and in English, into <help folder>/<cs|en>/images/. Not a
// test:
//   cmake --build build --target help_screenshots && build/tests/help_screenshots help
// Runs offscreen unless a display is asked for; the user's own settings are never touched.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "dtm_Images.h"
#include "frm_About.h"
#include "frm_Algorithms.h"
#include "frm_AlgorithmsRun.h"
#include "frm_FirstRun.h"
#include "frm_Growth.h"
#include "frm_PrintPreview.h"
#include "frm_Setup.h"
#include "prompter_double.h"
#include "unt_EditorPrint.h"
#include "unt_SettingsFile.h"

namespace {

// The help folder from the command line, the language of the current pass (main sets it before
// each TakeShots), and the count of pictures that could not be taken, which decides the exit
// status.
QString Folder;
QString Language; // "cs" or "en"
int Failures = 0;

// Pending events are processed first so the grab shows the widget's latest state. For Folder
// "help", Language "en" and name "growth.png" the path is help/en/images/growth.png. A failed
// write is reported and counted but does not stop the program, so the remaining pictures are still
// taken.
void Save(QWidget *widget, const QString &name) {
    QCoreApplication::processEvents();
    const QString path = Folder + '/' + Language + "/images/" + name;
    QDir().mkpath(QFileInfo(path).path());
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        ++Failures;
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

// Keeps the event loop turning for ms milliseconds, in slices of at most 20 ms, so layouts, timers
// and repaints finish before a grab; a plain sleep would block them.
void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The growth window: bubble sort against insertion sort on reversed inputs, commands
// against n.
void GrowthShot(TfrmAlgorithms &window) {
    const QString examples = QStringLiteral(VELMORA_SOURCE_DIR "/examples/");
    QAction *command = window.findChild<QAction *>(QStringLiteral("actMeasureGrowth"));
    // A missing action or an example that fails to open counts one failure and skips only this
    // picture.
    if (!command || !window.OpenAlgorithm(examples + "bubble_sort_code.vlm")) {
        ++Failures;
        return;
    }
    command->trigger();
    auto *growth = window.findChild<TfrmGrowth *>();
    if (!growth) {
        ++Failures;
        return;
    }
    growth->resize(900, 680);
    growth->cbxExperiment->setCurrentText(QStringLiteral("reversed"));
    if (!growth->Compare(examples + "razeni_vkladanim.vlm", window.Algorithm().KeyWords())) {
        ++Failures;
        return;
    }
    // Events are pumped until the measurement ends or 60 seconds pass; after a timeout the picture
    // is still taken of whatever was measured by then.
    growth->Start();
    QElapsedTimer clock;
    clock.start();
    while (growth->Measuring() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Settle(500);
    Save(growth, "growth.png");
    growth->close();
}

// The first start: the language of the pictures is chosen in the dialog, which is taken as
// the user sees it.
int ShootFirstRun(QDialog *dialog) {
    // The prompter hands the dialog over as a QDialog; the cast relies on it being the first-run
    // dialog.
    auto *firstRun = static_cast<TfrmFirstRun *>(dialog);
    firstRun->cbxLanguage->setCurrentText(Language == "en" ? QStringLiteral("English")
                                                           : QString::fromUtf8("Čeština"));
    // The dialog is shown and grabbed here, and returning Accepted reports it as confirmed so the
    // start goes on.
    firstRun->show();
    Settle(300);
    Save(firstRun, "first-run.png");
    firstRun->hide();
    return QDialog::Accepted;
}

// The settings dialog, a picture of each page its help shows.
int ShootSetup(QDialog *dialog) {
    auto *setup = static_cast<TfrmSetup *>(dialog);
    setup->show();
    // Each settings page with the file its picture goes to; each page is made current and given
    // time to paint before its grab.
    const std::pair<QWidget *, const char *> pages[] = {{setup->tshOutputWindows, "settings.png"},
                                                        {setup->tshEditor, "settings-editor.png"},
                                                        {setup->tshColors, "settings-colors.png"},
                                                        {setup->tshKeyWords, "settings-keywords.png"}};
    for (const auto &[page, name] : pages) {
        setup->pcgMain->setCurrentWidget(page);
        Settle(300);
        Save(setup, QString::fromLatin1(name));
    }
    setup->hide();
    return QDialog::Rejected;
}

// Fills a[1..6] with (i * 7) mod 10, that is 7, 4, 1, 8, 5, 2, and sorts them to 1, 2, 4, 5, 7, 8.
// It prints them and then reads a[7], which the algorithm never assigns.
const char *const PseudoSample = "{ Bubble sort }\n"
                                 "začátek\n"
                                 "  n := 6;\n"
                                 "  pro i od 1 do n opakuj a[i] := (i * 7) mod 10;\n"
                                 "  pro i od 1 do n - 1 opakuj\n"
                                 "    pro j od 1 do n - i opakuj\n"
                                 "      jestliže a[j] > a[j + 1] pak\n"
                                 "      začátek\n"
                                 "        pom := a[j];\n"
                                 "        a[j] := a[j + 1];\n"
                                 "        a[j + 1] := pom;\n"
                                 "      konec;\n"
                                 "  pro i od 1 do n opakuj napiš(i, '. ', a[i]);\n"
                                 "  napiš(a[n + 1])\n"
                                 "konec\n";

// The same algorithm with English keywords, loaded after the window is switched to code mode.
const char *const CodeSample = "{ Bubble sort }\n"
                               "begin\n"
                               "  n := 6;\n"
                               "  for i := 1 to n do a[i] := (i * 7) mod 10;\n"
                               "  for i := 1 to n - 1 do\n"
                               "    for j := 1 to n - i do\n"
                               "      if a[j] > a[j + 1] then\n"
                               "      begin\n"
                               "        tmp := a[j];\n"
                               "        a[j] := a[j + 1];\n"
                               "        a[j + 1] := tmp;\n"
                               "      end;\n"
                               "  for i := 1 to n do write(i, '. ', a[i]);\n"
                               "  write(a[n + 1])\n"
                               "end\n";

void TakeShots() {
    TPrompterDouble prompter; // every other question is answered No
    prompter.OnFirstRun = ShootFirstRun;
    prompter.OnSetup = ShootSetup;
    SetPrompter(&prompter);
    // Both the QSettings store and the settings file are removed, so each language's pass begins
    // with no stored settings, as a first start.
    QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).clear();
    QFile::remove(SettingsFileName());

    TfrmAlgorithms window(nullptr, QStringLiteral(VELMORA_SOURCE_DIR));
    // A normal, unmaximized state and a fixed size give the main window's pictures the same size
    // in both languages.
    window.setWindowState(Qt::WindowNoState);
    window.resize(1100, 720);
    window.show();
    Settle(300);
    TfrmEditor *editor = window.ActiveEditor();
    if (!editor) {
        ++Failures;
        return;
    }
    window.UpdateActions();
    if (Language == "en")
        window.Action("actModeCode")->trigger();
    editor->SetLines(QString::fromUtf8(Language == "en" ? CodeSample : PseudoSample).split('\n'));
    window.UpdateActions();
    window.Action("actRun")->trigger();
    // The run ends with the error of its last line, so the errors panel has something to show.
    QElapsedTimer clock;
    clock.start();
    // Waits at most 10 seconds for the run to report rsIdle.
    while (clock.elapsed() < 10000 && window.AlgorithmsRun()->ShownStatus() != rsIdle)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Settle(500);
    Save(&window, "main-window.png");

    window.PrintComponent().SetLineNumbers(true);
    // The preview is modal, so the trigger below returns only after it closes. The grab is
    // scheduled 400 ms ahead and runs inside the preview's own event loop, and reject ends that
    // loop. If no modal preview is found, a failure is counted.
    QTimer::singleShot(400, [] {
        if (auto *preview = qobject_cast<TfrmPrintPreview *>(QApplication::activeModalWidget())) {
            preview->resize(900, 650);
            Settle(300);
            Save(preview, "print-preview.png");
            preview->reject();
        } else {
            ++Failures;
        }
    });
    window.UpdateActions();
    window.Action("actPreview")->trigger();
    // Opens the settings dialog, whose pages ShootSetup grabs through the prompter.
    window.Action("actSetupEditor")->trigger();
    GrowthShot(window);
    // The prompter lives on this function's stack, so it is unhooked before it goes away.
    SetPrompter(nullptr);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: help_screenshots HELP_FOLDER\n");
        return 2;
    }
    // Offscreen unless the caller chose a platform; the variable must be set before QApplication
    // is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every XDG folder points into a temporary directory, which is removed when main returns, so
    // anything the program stores lands there and not in the user's home.
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    // Set to empty, overriding any value from the caller's environment.
    qputenv("VELMORA_SERVER", "");
    SetSettingsFileName(home.filePath(QStringLiteral("settings.dat")));
    QApplication app(argc, argv);
    // The same names as the QSettings store that TakeShots clears.
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(QIcon(TfrmAbout::Logo(256)));
    Folder = QString::fromLocal8Bit(argv[1]);
    TdtmImages images;
    // One full pass per language, Czech first, then English.
    for (const char *language : {"cs", "en"}) {
        Language = QString::fromLatin1(language);
        TakeShots();
    }
    return Failures == 0 ? 0 : 1;
}
