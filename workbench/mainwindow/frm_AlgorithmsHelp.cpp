// The main window's help: F1 (the help command) opens the page of the panel that has the focus
// (the main window's elsewhere), or on a message of the errors panel, also one just clicked,
// the explanation of that error; the help menu
// opens the contents and the pages a student looks for most (the language, the error
// messages, the surprises); the other windows ask for their own topics through their
// HelpRequested signals, connected where they are created. The pages follow the interface
// language: its file names the locale.
#include "frm_Algorithms.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>

#include "dtm_Images.h"
#include "frm_AlgorithmsRun.h"
#include "frm_RunPanels.h"
#include "unt_Help.h"
#include "unt_Localization.h"

#include <Qsci/qsciscintilla.h>

void TfrmAlgorithms::CreateHelp() {
    SetHelpFolder(HelpFolder(FProgramDir));
    auto open = [this](QAction *action, const char *topic) {
        connect(action, &QAction::triggered, this,
                [this, topic] { Guarded([topic] { OpenHelp(QString::fromLatin1(topic)); }); });
    };
    connect(actHelp, &QAction::triggered, this, [this] { Guarded([this] { OpenHelp(HelpTopicHere()); }); });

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

QString TfrmAlgorithms::HelpTopicHere() const {
    // A message of the errors panel explains its error: when the panel has the focus, and
    // when a click on the message has taken the caret to the error's line in the document.
    QListWidget *errors = FAlgorithmsRun->Panels()->lboErrors;
    if (const QListWidgetItem *item = errors->currentItem()) {
        bool known = false;
        const int code = item->data(ErrorCodeRole).toInt(&known);
        const TfrmEditor *editor = ActiveEditor();
        const bool atError = editor && editor->sedEditor->hasFocus() &&
                             editor->CaretLine() == item->data(Qt::UserRole).toInt();
        if (known && (errors->hasFocus() || atError))
            return ErrorHelpTopic(code);
    }
    // A panel opens its own page.
    static const struct {
        const char *Element;
        const char *Topic;
    } panels[] = {
        {"dcpOutput", HelpTopics::Panels},    {"dcpErrors", HelpTopics::Panels},
        {"dcpVariables", HelpTopics::Panels}, {"dcpArrays", HelpTopics::Arrays},
        {"dcpWatches", HelpTopics::Watches},  {"dcpTests", HelpTopics::TestCases},
        {"dcpTrace", HelpTopics::TraceTable}, {"tlbTimeline", HelpTopics::Timeline},
    };
    for (const QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        for (const auto &panel : panels)
            if (widget->objectName() == QLatin1String(panel.Element))
                return QString::fromLatin1(panel.Topic);
    return QString::fromLatin1(HelpTopics::MainWindow);
}

void TfrmAlgorithms::ApplyHelpLanguage() {
    SetHelpLocale(ReadLngValue(LanguageFileName(), QStringLiteral("Language"), QStringLiteral("Locale")));
}
