// The workbench's entry: the application's names, the picture lists, the main window (which
// fills the message table, applies the language and, once shown, opens the file named on the
// command line or a new document), the handling of SIGTERM and SIGHUP, and the message loop.
#include <QApplication>
#include <QIcon>

#include <csignal>
#include <exception>

#include "dtm_Images.h"
#include "frm_About.h"
#include "frm_Algorithms.h"
#include "unt_Prompts.h"
#include "unt_QuitSignals.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // The desktop matches the windows to velmora.desktop (its menu entry and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(QIcon(TfrmAbout::Logo(256)));
    try {
        // The picture lists first: every window takes its pictures from them.
        TdtmImages dtmImages;
        // A logout, a shutdown or `kill` keeps the documents as autosaves and the settings.
        // Caught from the start: while the window is being made (it may wait in the
        // first-run dialog) nothing of the user's is open yet, and the signal ends the
        // program as it would without a handler.
        TQuitSignals quitSignals;
        TfrmAlgorithms *window = nullptr;
        QObject::connect(&quitSignals, &TQuitSignals::Received, &app, [&window](int signal) {
            if (window) {
                window->QuitWithoutQuestions();
                return;
            }
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        });
        TfrmAlgorithms frmAlgorithms;
        window = &frmAlgorithms;
        frmAlgorithms.SetCommandLineArguments(QCoreApplication::arguments().mid(1));
        frmAlgorithms.StartAutoSave();
        frmAlgorithms.show();
        return app.exec();
    } catch (const std::exception &e) {
        Prompter().Error(nullptr, QStringLiteral("Velmora"), QString::fromUtf8(e.what()));
        return 1;
    }
}
