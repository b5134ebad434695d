#include "unt_GradingCommand.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsTests.h"
#include "frm_Grading.h"
#include "unt_Localization.h"

QAction *InstallGradingCommand(TfrmAlgorithms &window) {
    auto *action = new QAction(QString::fromUtf8("&Hodnotit třídu..."), &window);
    action->setObjectName(QStringLiteral("actGradeClass"));
    action->setToolTip(QString::fromUtf8(
        "Ohodnotí složku odevzdaných algoritmů podle souboru případů a ukáže výsledky třídy"));
    action->setStatusTip(action->toolTip());
    window.addAction(action);
    if (auto *tools = window.findChild<QMenu *>(QStringLiteral("mnuTools"))) {
        tools->addSeparator();
        tools->addAction(action);
    }

    auto *dialog = new QPointer<TfrmGrading>;
    QObject::connect(action, &QObject::destroyed, [dialog] { delete dialog; });
    QObject::connect(action, &QAction::triggered, &window, [&window, dialog] {
        if (!*dialog) {
            *dialog = new TfrmGrading(&window);
            QObject::connect(
                *dialog, &TfrmGrading::SubmissionActivated, &window,
                [&window](const QString &file, const QString &caseName, const QString &casesFile) {
                    if (!window.OpenAlgorithm(file) || caseName.isEmpty())
                        return;
                    if (auto *tests = window.findChild<TAlgorithmsTests *>())
                        tests->DebugCaseFrom(window.ActiveEditor(), casesFile, caseName);
                });
        }
        TfrmGrading *grading = *dialog;
        TranslateForm(grading, window.LanguageFileName(), false);
        grading->LanguageFile = window.LanguageFileName();
        grading->show();
        grading->raise();
        grading->activateWindow();
    });
    return action;
}
