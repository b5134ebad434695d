/*
 * Puts the growth command into the Run menu and, when triggered, fills a TGrowthDocument from the
 * active editor and opens the growth window on it. The window is made on first use and kept in a
 * heap QPointer that both lambdas share, so a closed but living window is reused and a deleted one
 * is made anew.
 */
#include "unt_GrowthCommand.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include "frm_Editor.h"
#include "frm_Growth.h"
#include "unt_Localization.h"
#include "unt_WindowHost.h"
#include "vlm_Algorithm.h"
#include "vlm_Vocabulary.h"

QAction *InstallGrowthCommand(TWindowHost &window) {
    auto *action = new QAction(QString::fromUtf8("&Měřit růst..."), &window.Frame());
    action->setObjectName(QStringLiteral("actMeasureGrowth"));
    action->setToolTip(QString::fromUtf8(
        "Spustí algoritmus pro rostoucí n podle souboru .tests a vykreslí, jak roste počet kroků"));
    action->setStatusTip(action->toolTip());
    window.Frame().addAction(action);
    const QList<QAction *> items = window.Menu(wmRun)->actions();
    // The command goes before the item after "Run tests"; when "Run tests" is missing or last,
    // nullptr appends it at the menu's end.
    const qsizetype tests = items.indexOf(window.Action("actRunTests"));
    window.Menu(wmRun)->insertAction(tests >= 0 && tests + 1 < items.size() ? items[tests + 1] : nullptr,
                                     action);

    auto *dialog = new QPointer<TfrmGrowth>;
    // The QPointer lives as long as the action, not the window.
    QObject::connect(action, &QObject::destroyed, [dialog] { delete dialog; });
    QObject::connect(action, &QAction::triggered, &window.Frame(), [&window, dialog] {
        if (!*dialog)
            *dialog = new TfrmGrowth(&window.Frame());
        TfrmGrowth *growth = *dialog;
        // Translated on every trigger, so a kept window follows a language changed meanwhile.
        TranslateForm(growth, window.LanguageFileName(), false);
        TGrowthDocument document;
        document.KeyWords.Assign(window.Algorithm().KeyWords());
        if (TfrmEditor *editor = window.ActiveEditor()) {
            // An unsaved document falls back to OriginFileName; with neither, the caption names it
            // and no cases file is set.
            const QString source = editor->FileName.isEmpty() ? editor->OriginFileName : editor->FileName;
            document.Name = source.isEmpty() ? editor->Caption() : QFileInfo(source).fileName();
            if (!source.isEmpty()) {
                const QFileInfo info(source);
                // For "/work/sort.v2.vlm" this gives "/work/sort.v2.tests": only the last suffix
                // is replaced.
                document.CasesFile =
                    info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tests");
            }
            document.Lines = editor->CoreLines();
            // The vocabulary its first word tells, as velmora-cli reads it.
            std::string text;
            for (const std::string &line : document.Lines)
                text += line + "\r\n";
            document.KeyWords.PseudoMode = !IsCodeVocabulary(text);
        }
        growth->Open(document);
        growth->show();
        growth->raise();
        growth->activateWindow();
    });
    return action;
}
