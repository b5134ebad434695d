#pragma once
// The print preview: the pages of the print component as they will print, with page
// actions, scales, printing and the three print options.
//
// The window works on the print component and the print dialog the main window lends it, so
// an option switched here stays in force for later prints. It is modal, created for one
// showing and freed when it closes.
//
// Element names (language-file keys, section "frmPrintPreview"): the actions actFirst,
// actPrior, acrNext, actLast, actZoom, actWholePage, actPageWidth, actPrint, actHighLight,
// actColored, actNumbers, actClose and actHelp; the preview sepPrintPreview; the status bar
// stbPrintPreview with the panels pnlPage (page counter) and pnlHint.

#include <QDialog>
#include <QList>

class QAction;
class QLabel;
class QPrintDialog;
class QPrintPreviewWidget;
class QStatusBar;
class QToolBar;
class QToolButton;
class TEditorPrint;

// Prints every page of the listing on the print component's printer; a printer (or a file
// printed to) that fails is reported to the user. True when printed.
bool PrintListing(TEditorPrint &print, QWidget *parent);

class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    // The scales offered below the zoom button, in percent.
    static constexpr int Scales[] = {30, 50, 75, 100, 150, 200};
    static constexpr const char *HelpTopic = "3-7";

    TfrmPrintPreview(QPrintDialog *printDialog, TEditorPrint *print, QWidget *parent = nullptr);

    QPrintPreviewWidget *sepPrintPreview = nullptr;
    QToolBar *tlbPreview = nullptr;
    QToolButton *btnZoom = nullptr;
    QStatusBar *stbPrintPreview = nullptr;
    QLabel *pnlPage = nullptr;
    QLabel *pnlHint = nullptr;

    QAction *actFirst = nullptr, *actPrior = nullptr, *acrNext = nullptr, *actLast = nullptr;
    QAction *actZoom = nullptr, *actWholePage = nullptr, *actPageWidth = nullptr;
    QList<QAction *> ScaleActions; // by Scales
    QAction *actPrint = nullptr;
    QAction *actHighLight = nullptr, *actColored = nullptr, *actNumbers = nullptr;
    QAction *actClose = nullptr, *actHelp = nullptr;

    // Lays the pages out again from the print component (its text and options).
    void Renew();
    // Evaluates every enabling rule and tick.
    void UpdateActions();
    // "current / count", as the page panel shows it.
    QString PageText() const;

signals:
    // F1: the help topic of this window. Whoever shows help connects to it.
    void HelpRequested(const QString &topic);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void CreateActions();
    void CreateToolBar();
    void CreateStatusBar();

    void GoToPage(int page);
    void ToggleZoom();
    void actPrintExecute();
    // The page counter follows every page shown (and every renewal).
    void sepPrintPreviewPreviewPage();

    QPrintDialog *FPrintDialog = nullptr;
    TEditorPrint *FPrint = nullptr;
};
