#include "unt_GrowthCommand.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include "frm_Algorithms.h"
#include "frm_Growth.h"
#include "unt_Localization.h"
#include "vlm_Vocabulary.h"

QAction *InstallGrowthCommand(TfrmAlgorithms &window) {
    auto *action = new QAction(QString::fromUtf8("&Měřit růst..."), &window);
    action->setObjectName(QStringLiteral("actMeasureGrowth"));
    action->setToolTip(QString::fromUtf8(
        "Spustí algoritmus pro rostoucí n podle souboru .tests a vykreslí, jak roste počet kroků"));
    action->setStatusTip(action->toolTip());
    window.addAction(action);
    const QList<QAction *> items = window.mnuRun->actions();
    const qsizetype tests = items.indexOf(window.findChild<QAction *>(QStringLiteral("actRunTests")));
    window.mnuRun->insertAction(tests >= 0 && tests + 1 < items.size() ? items[tests + 1] : nullptr, action);

    auto *dialog = new QPointer<TfrmGrowth>;
    QObject::connect(action, &QObject::destroyed, [dialog] { delete dialog; });
    QObject::connect(action, &QAction::triggered, &window, [&window, dialog] {
        if (!*dialog)
            *dialog = new TfrmGrowth(&window);
        TfrmGrowth *growth = *dialog;
        TranslateForm(growth, window.LanguageFileName(), false);
        TGrowthDocument document;
        document.KeyWords.Assign(window.algAlgorithm.KeyWords());
        if (TfrmEditor *editor = window.ActiveEditor()) {
            const QString source = editor->FileName.isEmpty() ? editor->OriginFileName : editor->FileName;
            document.Name = source.isEmpty() ? editor->Caption() : QFileInfo(source).fileName();
            if (!source.isEmpty()) {
                const QFileInfo info(source);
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
