// The main window's help: F1 (the help command) opens the main window's topic; the other
// windows ask for their own topics through their HelpRequested signals, connected where they
// are created. The pages follow the interface language: its file names the locale.
#include "frm_Algorithms.h"

#include <QAction>

#include "unt_Help.h"
#include "unt_Localization.h"

void TfrmAlgorithms::CreateHelp() {
    SetHelpFolder(HelpFolder(ProgramDir));
    connect(actHelp, &QAction::triggered, this,
            [this] { Guarded([] { OpenHelp(QString::fromLatin1(HelpTopics::MainWindow)); }); });
}

void TfrmAlgorithms::ApplyHelpLanguage() {
    SetHelpLocale(ReadLngValue(LanguageFileName(), QStringLiteral("Language"), QStringLiteral("Locale")));
}
