/*
 * Builds the grade-a-class action and adds it to the frame and, if found, to its Tools menu. It
 * wires the action to a grading window that is created on first use and reused after that. Both
 * lambdas share that window through a QPointer allocated on the heap.
 */
#include "unt_GradingCommand.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include "frm_AlgorithmsTests.h"
#include "frm_Grading.h"
#include "unt_Localization.h"
#include "unt_WindowHost.h"

QAction *InstallGradingCommand(TWindowHost &window) {
    auto *action = new QAction(QString::fromUtf8("&Hodnotit třídu..."), &window.Frame());
    action->setObjectName(QStringLiteral("actGradeClass"));
    action->setToolTip(QString::fromUtf8(
        "Ohodnotí složku odevzdaných algoritmů podle souboru případů a ukáže výsledky třídy"));
    action->setStatusTip(action->toolTip());
    window.Frame().addAction(action);
    if (auto *tools = window.Frame().findChild<QMenu *>(QStringLiteral("mnuTools"))) {
        tools->addSeparator();
        tools->addAction(action);
    }

    // A window of its own, not one kept above the main window: a submission opened from the
    // matrix comes to the front, and the command brings the matrix back. It goes with the
    // main window.
    auto *dialog = new QPointer<TfrmGrading>;
    // The QPointer lives on the heap so both lambdas share it. When the frame is destroyed, the
    // window (created with no parent) and the pointer itself are deleted together.
    QObject::connect(&window.Frame(), &QObject::destroyed, [dialog] {
        delete dialog->data();
        delete dialog;
    });
    QObject::connect(action, &QAction::triggered, &window.Frame(), [&window, dialog] {
        // The QPointer reads null both before the first use and after the window was deleted, so
        // either case builds a new window.
        if (!*dialog) {
            *dialog = new TfrmGrading;
            (*dialog)->setWindowIcon(window.Frame().windowIcon());
            QObject::connect(
                *dialog, &TfrmGrading::SubmissionActivated, &window.Frame(),
                [&window](const QString &file, const QString &caseName, const QString &casesFile) {
                    if (!window.OpenAlgorithm(file))
                        return;
                    window.Frame().raise();
                    window.Frame().activateWindow();
                    // An empty case name means the double-click was not on a case's cell, so
                    // opening the file is all that is done.
                    if (caseName.isEmpty())
                        return;
                    if (auto *tests = window.Frame().findChild<TAlgorithmsTests *>())
                        tests->DebugCaseFrom(window.ActiveEditor(), casesFile, caseName);
                });
        }
        TfrmGrading *grading = *dialog;
        // Translation runs on every show, so a language changed since the last opening also
        // reaches the kept window.
        TranslateForm(grading, window.LanguageFileName(), false);
        grading->LanguageFile = window.LanguageFileName();
        grading->Retranslate();
        grading->show();
        grading->raise();
        grading->activateWindow();
    });
    return action;
}
