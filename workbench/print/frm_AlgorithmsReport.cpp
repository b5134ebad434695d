/*
 * Builds the main window's run report command and the report it prints. The constructor adds an
 * enabling rule, the action and its place in the File menu. Triggering the action runs
 * actRunReportExecute, which checks Available, lets the user choose a printer through the window's
 * shared print dialog, collects a TRunReport with Gather and hands it to PrintRunReport. Gather
 * reads the active document, the output and errors panels and, when the last run was recorded, its
 * history. An exception thrown by the command is shown as a failure message instead of leaving the
 * signal handler.
 */
#include "frm_AlgorithmsReport.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "unt_EditorPrint.h"
#include "unt_Enabling.h"
#include "unt_Localization.h"
#include "unt_OutputView.h"
#include "unt_Prompts.h"
#include "unt_WindowHost.h"

TAlgorithmsReport::TAlgorithmsReport(TWindowHost &window, TAlgorithmsRun &run,
                                     const TAlgorithmsHistory &history)
    : QObject(&run), W(window), Run(run), History(history) {
    setObjectName(QStringLiteral("AlgorithmsReport"));
    // The exRunEnded rule holds whenever the run component reports a last-run end other than
    // reNone.
    W.Enabling().SetExtra(exRunEnded, [this] { return Run.LastRunEnd() != TAlgorithmsRun::reNone; });
    actRunReport = new QAction(QString::fromUtf8("Tisk p&rotokolu běhu..."), &W.Frame());
    actRunReport->setObjectName(QStringLiteral("actRunReport"));
    actRunReport->setToolTip(
        QString::fromUtf8("Vytisknout algoritmus se vstupy, výstupem a trasovací tabulkou posledního běhu"));
    actRunReport->setStatusTip(actRunReport->toolTip());
    actRunReport->setShortcutContext(Qt::WindowShortcut);
    W.Frame().addAction(actRunReport);
    connect(actRunReport, &QAction::triggered, this, [this] {
        try {
            actRunReportExecute();
        } catch (const std::exception &e) {
            ShowCommandFailure(&W.Frame(), e.what());
        }
    });
    // Beside the listing's print commands.
    const QList<QAction *> items = W.Menu(wmFile)->actions();
    const qsizetype print = items.indexOf(W.Action("actPrint"));
    // The report goes before the action that follows Print, so it lands right after it; with Print
    // missing or last, the null target appends it at the end. Example: [New, Print, Preview] gives
    // print 1, so the report is inserted before Preview.
    W.Menu(wmFile)->insertAction(print >= 0 && print + 1 < items.size() ? items[print + 1] : nullptr,
                                 actRunReport);
}

TRunReport TAlgorithmsReport::Gather() const {
    TRunReport report;
    report.Printed = QDateTime::currentDateTime();
    if (TfrmEditor *editor = W.ActiveEditor()) {
        report.FileName =
            editor->FileName.isEmpty() ? editor->Caption() : QFileInfo(editor->FileName).fileName();
        QString text = editor->sedEditor->text();
        // Windows and old Mac line ends both become "\n" before splitting; "\r\n" has to be
        // replaced first, or it would turn into two breaks and an empty line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
        report.Source = text.split('\n');
        report.TabWidth = editor->sedEditor->tabWidth();
    }
    TRunPanels *panels = Run.Panels();
    // Without output the list stays empty; splitting an empty text would give one empty line.
    if (panels->OutputLineCount() > 0)
        report.Output = panels->memOutput->toPlainText().split('\n');
    QStringList errors;
    for (int i = 0; i < panels->lboErrors->count(); ++i)
        errors << panels->lboErrors->item(i)->text();
    report.Error = errors.join('\n');
    if (const TRunHistory *history = RecordedHistory ? RecordedHistory() : nullptr) {
        TakeHistory(report, *history);
        // The text the run was recorded on, so its line numbers match the trace table's
        // also after an edit.
        if (!History.RecordedSource().isEmpty()) {
            report.Source = History.RecordedSource();
            report.FileName = History.RecordedName();
        }
    }
    return report;
}

void TAlgorithmsReport::actRunReportExecute() {
    if (!Available() || !Prompter().ChoosePrinter(W.PrintDialog()))
        return;
    const TRunReport report = Gather();
    QPrinter *printer = W.Printer();
    // The printer is shared with the listing print and may keep its range and page numbers, so the
    // report resets them and always prints every page.
    printer->setPrintRange(QPrinter::AllPages);
    printer->setFromTo(0, 0);
    printer->setDocName(report.FileName);
    if (!PrintRunReport(*printer, report))
        Prompter().Error(&W.Frame(), QGuiApplication::applicationDisplayName(),
                         GetMessageText(QStringLiteral("PrintFailure")));
}

bool TAlgorithmsReport::Available() const {
    return W.ActiveEditor() && Run.Controller().Idle() && Run.LastRunEnd() != TAlgorithmsRun::reNone;
}
