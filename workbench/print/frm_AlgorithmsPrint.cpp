// The main window's print, preview and about commands: the print component and the print
// dialog it owns for the whole run, and the two modal windows it creates for one showing.
#include "frm_Algorithms.h"

#include <QAction>
#include <QPointer>
#include <QPrintDialog>

#include <Qsci/qsciprinter.h>

#include "frm_About.h"
#include "frm_PrintPreview.h"
#include "unt_EditorPrint.h"
#include "unt_Help.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"

void TfrmAlgorithms::CreatePrinting() {
    sepPrint = new TEditorPrint(susPrint, this);
    CreatePrintDialog();

    auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    };
    on(actPrint, [this] { actPrintExecute(); });
    on(actPreview, [this] { actPreviewExecute(); });
    on(actAbout, [this] { actAboutExecute(); });
}

void TfrmAlgorithms::CreatePrintDialog() {
    // Qt's print dialog takes its texts from the translation installed when it is made, and
    // does not follow a later one: it is made anew for each language (never while shown).
    if (prdPrinter && prdPrinter->isVisible())
        return;
    delete prdPrinter;
    prdPrinter = new QPrintDialog(sepPrint->Printer(), this);
    prdPrinter->setObjectName(QStringLiteral("prdPrinter"));
    // Every page is printed: the dialog offers no range it would not keep.
    prdPrinter->setOption(QAbstractPrintDialog::PrintPageRange, false);
    prdPrinter->setOption(QAbstractPrintDialog::PrintSelection, false);
    prdPrinter->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
}

void TfrmAlgorithms::actPrintExecute() {
    TfrmEditor *editor = ActiveEditor();
    if (!editor || !Prompter().ChoosePrinter(prdPrinter))
        return;
    sepPrint->TakeOver(*editor);
    PrintListing(*sepPrint, this);
}

void TfrmAlgorithms::actPreviewExecute() {
    TfrmEditor *editor = ActiveEditor();
    if (!editor)
        return;
    sepPrint->TakeOver(*editor);
    QPointer<TfrmPrintPreview> preview = new TfrmPrintPreview(prdPrinter, sepPrint, this);
    TranslateForm(preview, LanguageFileName(), false);
    connect(preview, &TfrmPrintPreview::HelpRequested, this, [](const QString &topic) { OpenHelp(topic); });
    preview->exec();
    delete preview;
}

void TfrmAlgorithms::actAboutExecute() {
    QPointer<TfrmAbout> about = new TfrmAbout(this);
    TranslateForm(about, LanguageFileName(), false);
    about->exec();
    delete about;
}
