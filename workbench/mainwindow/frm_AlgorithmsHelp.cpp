// The main window's help: F1 (the help command) opens the main window's topic, or on a message
// of the errors panel the explanation of that error; the help menu
// opens the contents and the pages a student looks for most (the language, the error
// messages, the surprises); the other windows ask for their own topics through their
// HelpRequested signals, connected where they are created. The pages follow the interface
// language: its file names the locale.
#include "frm_Algorithms.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

#include "dtm_Images.h"
#include "frm_AlgorithmsRun.h"
#include "frm_RunPanels.h"
#include "unt_Help.h"
#include "unt_Localization.h"

void TfrmAlgorithms::CreateHelp() {
    SetHelpFolder(HelpFolder(ProgramDir));
    auto open = [this](QAction *action, const char *topic) {
        connect(action, &QAction::triggered, this,
                [this, topic] { Guarded([topic] { OpenHelp(QString::fromLatin1(topic)); }); });
    };
    // F1 on a message of the errors panel explains that error; anywhere else it is the help of
    // the main window.
    connect(actHelp, &QAction::triggered, this, [this] {
        Guarded([this] {
            QString topic = QString::fromLatin1(HelpTopics::MainWindow);
            QListWidget *errors = AlgorithmsRun->Panels()->lboErrors;
            if (errors->hasFocus() && errors->currentItem()) {
                bool known = false;
                const int code = errors->currentItem()->data(ErrorCodeRole).toInt(&known);
                if (known)
                    topic = ErrorHelpTopic(code);
            }
            OpenHelp(topic);
        });
    });

    // Captions and hints are the designed Czech texts; language files replace them by name.
    auto make = [this](const char *name, const char *caption, const char *hint) {
        auto *action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(QString::fromUtf8(hint));
        action->setToolTip(QString::fromUtf8(hint));
        return action;
    };
    actHelpContents = make("actHelpContents", "Ob&sah nápovědy", "Obsah nápovědy programu Velmora");
    actHelpLanguage =
        make("actHelpLanguage", "&Jazyk algoritmů", "Příkazy, hodnoty, operátory a funkce jazyka");
    actHelpErrors =
        make("actHelpErrors", "&Chybová hlášení", "Co znamenají chybová hlášení a jak chyby opravit");
    actHelpSurprises =
        make("actHelpSurprises", "&Překvapení jazyka", "Pravidla jazyka, která často překvapí");
    if (TdtmImages *images = TdtmImages::Instance())
        actHelpContents->setIcon(images->Icon(iiHelp));
    open(actHelpContents, "");
    open(actHelpLanguage, HelpTopics::Language);
    open(actHelpErrors, HelpTopics::Errors);
    open(actHelpSurprises, HelpTopics::Surprises);

    // Before the about box, which closes the menu as it did.
    QAction *about = mnuHelp->actions().value(0);
    mnuHelp->insertActions(about, {actHelpContents, actHelpLanguage, actHelpErrors, actHelpSurprises});
    mnuHelp->insertSeparator(about);
}

void TfrmAlgorithms::ApplyHelpLanguage() {
    SetHelpLocale(ReadLngValue(LanguageFileName(), QStringLiteral("Language"), QStringLiteral("Locale")));
}
