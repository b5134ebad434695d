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

    // A window of its own, not one kept above the main window: a submission opened from the
    // matrix comes to the front, and the command brings the matrix back. It goes with the
    // main window.
    auto *dialog = new QPointer<TfrmGrading>;
    QObject::connect(&window, &QObject::destroyed, [dialog] {
        delete dialog->data();
        delete dialog;
    });
    QObject::connect(action, &QAction::triggered, &window, [&window, dialog] {
        if (!*dialog) {
            *dialog = new TfrmGrading;
            (*dialog)->setWindowIcon(window.windowIcon());
            QObject::connect(
                *dialog, &TfrmGrading::SubmissionActivated, &window,
                [&window](const QString &file, const QString &caseName, const QString &casesFile) {
                    if (!window.OpenAlgorithm(file))
                        return;
                    window.raise();
                    window.activateWindow();
                    if (caseName.isEmpty())
                        return;
                    if (auto *tests = window.findChild<TAlgorithmsTests *>())
                        tests->DebugCaseFrom(window.ActiveEditor(), casesFile, caseName);
                });
        }
        TfrmGrading *grading = *dialog;
        TranslateForm(grading, window.LanguageFileName(), false);
        grading->LanguageFile = window.LanguageFileName();
        grading->Retranslate();
        grading->show();
        grading->raise();
        grading->activateWindow();
    });
    return action;
}
