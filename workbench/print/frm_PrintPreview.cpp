// The preview window, in this order: its pictures, creation (actions, toolbar, status bar),
// the page counter and the enabling rules, and the handlers.
#include "frm_PrintPreview.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <Qsci/qsciprinter.h>

#include "dtm_Images.h"
#include "unt_EditorPrint.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"

namespace {

// The order matches the theme names in PreviewIcon, which are indexed by these values.
enum TPreviewPicture { ppFirst, ppPrior, ppNext, ppLast, ppZoom, ppHighLight, ppColored, ppNumbers };

const QColor Ink(40, 40, 40);
const QColor Blue(30, 90, 200);

// Drawn on a 16-unit grid: the desktop's icon theme is used where it has a picture.
QIcon PreviewIcon(TPreviewPicture picture) {
    // The last three give an empty theme name and rely on the drawing below.
    static const char *const themeNames[] = {
        "go-first", "go-previous", "go-next", "go-last", "zoom-fit-best", "", "", ""};
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeNames[picture]));
    if (!themed.isNull())
        return themed;
    QIcon icon;
    // Each picture is drawn at 16 and 24 pixels; the scale maps the 16-unit grid onto both, so at
    // 24 a point at x 5 lands at 7.5.
    for (int size : {16, 24}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        // A triangle has its tip at tipX on the middle line y 8 and its base 6 units away,
        // spanning y 3 to 13; direction 1 points it left, -1 right. Example: triangle(11, -1) has
        // its base at x 5 and points right.
        auto triangle = [&p](double tipX, double direction) {
            QPainterPath path;
            path.moveTo(tipX, 8);
            path.lineTo(tipX + 6 * direction, 3);
            path.lineTo(tipX + 6 * direction, 13);
            path.closeSubpath();
            p.fillPath(path, Blue);
        };
        // A bar is 2 units wide and as tall as a triangle's base.
        auto bar = [&p](double x) { p.fillRect(QRectF(x, 3, 2, 10), Blue); };
        QFont font = p.font();
        font.setPixelSize(11);
        switch (picture) {
        // First: the bar at x 2 to 4, then two left-pointing triangles overlapping over x 5 to 15.
        case ppFirst:
            bar(2);
            triangle(5, 1);
            triangle(9, 1);
            break;
        case ppPrior:
            triangle(5, 1);
            break;
        case ppNext:
            triangle(11, -1);
            break;
        // Last mirrors First: right-pointing triangles with tips at 7 and 11, then the bar at x 12
        // to 14.
        case ppLast:
            triangle(7, -1);
            triangle(11, -1);
            bar(12);
            break;
        case ppZoom:
            p.setPen(QPen(Ink, 1.5));
            p.setBrush(QColor(220, 235, 255));
            p.drawEllipse(QRectF(2, 2, 8, 8));
            p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
            break;
        case ppHighLight:
            font.setBold(true);
            p.setFont(font);
            p.setPen(Ink);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("B"));
            break;
        case ppColored:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(210, 30, 30));
            p.drawEllipse(QRectF(1, 2, 8, 8));
            p.setBrush(QColor(20, 160, 40));
            p.drawEllipse(QRectF(7, 2, 8, 8));
            p.setBrush(Blue);
            p.drawEllipse(QRectF(4, 7, 8, 8));
            break;
        case ppNumbers:
            p.setFont(font);
            p.setPen(Ink);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("12"));
            break;
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------

TfrmPrintPreview::TfrmPrintPreview(QPrintDialog *printDialog, TEditorPrint *print, QWidget *parent)
    : QDialog(parent), FPrintDialog(printDialog), FPrint(print) {
    setObjectName(QStringLiteral("frmPrintPreview"));
    // The Czech texts here and in CreateActions are the defaults; the main window translates the
    // dialog by element name after creating it.
    setWindowTitle(QString::fromUtf8("Náhled tisku"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    // The preview draws on the print component's printer, so its pages share that printer's paper
    // and margins; each repaint asks the component to print onto the printer it is handed.
    sepPrintPreview = new QPrintPreviewWidget(FPrint->Printer(), this);
    sepPrintPreview->setObjectName(QStringLiteral("sepPrintPreview"));
    sepPrintPreview->setAccessibleName(QStringLiteral("sepPrintPreview"));
    sepPrintPreview->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(sepPrintPreview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { FPrint->PrintTo(printer); });
    connect(sepPrintPreview, &QPrintPreviewWidget::previewChanged, this,
            &TfrmPrintPreview::sepPrintPreviewPreviewPage);

    // Actions come first because the toolbar and the zoom menu take them, and the layout needs the
    // toolbar and status bar; UpdateActions last needs the preview and every action.
    CreateActions();
    CreateToolBar();
    CreateStatusBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbPreview);
    layout->addWidget(sepPrintPreview, 1);
    layout->addWidget(stbPrintPreview);

    resize(800, 600);
    // Centred on the primary screen's free area: the dialog's own centre (400, 300) is moved onto
    // that area's centre.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    UpdateActions();
}

void TfrmPrintPreview::CreateActions() {
    auto make = [this](const char *name, const char *caption, const char *hint) {
        auto *action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        // A null hint leaves the command without tooltip or status tip.
        if (hint) {
            action->setToolTip(QString::fromUtf8(hint));
            action->setStatusTip(QString::fromUtf8(hint));
        }
        return action;
    };
    actFirst = make("actFirst", "První strana", "První strana");
    actPrior = make("actPrior", "Předchozí strana", "Předchozí strana");
    acrNext = make("acrNext", "Další strana", "Další strana");
    actLast = make("actLast", "Poslední strana", "Poslední strana");
    actZoom = make("actZoom", "Zvětšení / zmenšení stránky", nullptr);
    actWholePage = make("actWholePage", "Celá stránka", nullptr);
    actPageWidth = make("actPageWidth", "Na šířku stránky", nullptr);
    actPrint = make("actPrint", "Vytisknout", "Vytisknout");
    actHighLight = make("actHighLight", "Tisk se zvýrazněním syntaxe", "Tisk se zvýrazněním syntaxe");
    actColored = make("actColored", "Tisknout syntaxi barevně", "Tisknout syntaxi barevně");
    actNumbers = make("actNumbers", "Tisknout čísla řádků", "Tisknout čísla řádků");
    actClose = make("actClose", "Zavřít", "Zavřít náhled tisku");
    actHelp = make("actHelp", "Help", nullptr);
    // Each percentage sets a fixed zoom factor, for example 150 gives 1.5; that leaves the
    // fit-in-view mode, so the next ToggleZoom goes back to the whole page.
    for (int scale : Scales) {
        // No element name: the percentages read the same in every language.
        auto *action = new QAction(QStringLiteral("%1%").arg(scale), this);
        ScaleActions.append(action);
        connect(action, &QAction::triggered, this, [this, scale] {
            sepPrintPreview->setZoomFactor(scale / 100.0);
            UpdateActions();
        });
    }

    actFirst->setIcon(PreviewIcon(ppFirst));
    actPrior->setIcon(PreviewIcon(ppPrior));
    acrNext->setIcon(PreviewIcon(ppNext));
    actLast->setIcon(PreviewIcon(ppLast));
    actZoom->setIcon(PreviewIcon(ppZoom));
    actHighLight->setIcon(PreviewIcon(ppHighLight));
    actColored->setIcon(PreviewIcon(ppColored));
    actNumbers->setIcon(PreviewIcon(ppNumbers));
    if (const TdtmImages *images = TdtmImages::Instance()) {
        actPrint->setIcon(images->Icon(iiPrint));
        actHelp->setIcon(images->Icon(iiHelp));
    }

    // F1 works anywhere in the dialog because the help command is added to the dialog itself; it
    // has no toolbar button.
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    actHelp->setShortcutContext(Qt::WindowShortcut);
    addAction(actHelp);
    // Qt flips the check marks on triggering, but the handlers flip the print component's own
    // options and UpdateActions sets the marks from them, so the component's state is what counts.
    for (QAction *option : {actHighLight, actColored, actNumbers})
        option->setCheckable(true);

    connect(actFirst, &QAction::triggered, this, [this] { GoToPage(1); });
    // GoToPage clamps, so Prior on page 1 and Next on the last page stay where they are.
    connect(actPrior, &QAction::triggered, this, [this] { GoToPage(sepPrintPreview->currentPage() - 1); });
    connect(acrNext, &QAction::triggered, this, [this] { GoToPage(sepPrintPreview->currentPage() + 1); });
    connect(actLast, &QAction::triggered, this, [this] { GoToPage(sepPrintPreview->pageCount()); });
    connect(actZoom, &QAction::triggered, this, &TfrmPrintPreview::ToggleZoom);
    connect(actWholePage, &QAction::triggered, this, &TfrmPrintPreview::ToggleZoom);
    connect(actPageWidth, &QAction::triggered, this, [this] {
        sepPrintPreview->fitToWidth();
        UpdateActions();
    });
    connect(actPrint, &QAction::triggered, this, &TfrmPrintPreview::actPrintExecute);
    connect(actHighLight, &QAction::triggered, this, [this] {
        // Renew makes the preview repaint, which prints the listing again with the new option.
        FPrint->SetHighlight(!FPrint->Highlight());
        Renew();
    });
    connect(actColored, &QAction::triggered, this, [this] {
        FPrint->SetColored(!FPrint->Colored());
        Renew();
    });
    connect(actNumbers, &QAction::triggered, this, [this] {
        FPrint->SetLineNumbers(!FPrint->LineNumbers());
        Renew();
    });
    connect(actClose, &QAction::triggered, this, &QDialog::close);
    connect(actHelp, &QAction::triggered, this,
            [this] { emit HelpRequested(QString::fromLatin1(HelpTopic)); });
}

void TfrmPrintPreview::CreateToolBar() {
    tlbPreview = new QToolBar(this);
    tlbPreview->setObjectName(QStringLiteral("tlbPreview"));
    tlbPreview->addActions({actFirst, actPrior, acrNext, actLast});
    tlbPreview->addSeparator();

    auto *zoomMenu = new QMenu(this);
    zoomMenu->addActions({actWholePage, actPageWidth});
    zoomMenu->addSeparator();
    zoomMenu->addActions(ScaleActions);
    btnZoom = new QToolButton(tlbPreview);
    btnZoom->setObjectName(QStringLiteral("btnZoom"));
    btnZoom->setDefaultAction(actZoom);
    btnZoom->setMenu(zoomMenu);
    btnZoom->setPopupMode(QToolButton::MenuButtonPopup);
    tlbPreview->addWidget(btnZoom);
    tlbPreview->addSeparator();

    tlbPreview->addAction(actPrint);
    tlbPreview->addSeparator();
    tlbPreview->addActions({actHighLight, actColored, actNumbers});
    tlbPreview->addSeparator();
    tlbPreview->addAction(actClose);
    // The close command has no picture, so its button shows its text.
    if (auto *close = qobject_cast<QToolButton *>(tlbPreview->widgetForAction(actClose)))
        close->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TfrmPrintPreview::CreateStatusBar() {
    stbPrintPreview = new QStatusBar(this);
    stbPrintPreview->setObjectName(QStringLiteral("stbPrintPreview"));
    stbPrintPreview->setSizeGripEnabled(false);
    auto makePanel = [this](const char *name) {
        auto *panel = new QLabel(stbPrintPreview);
        panel->setObjectName(QString::fromLatin1(name));
        // A screen reader hears the panel's text; the element name stays its description.
        panel->setAccessibleDescription(panel->objectName());
        return panel;
    };
    pnlPage = makePanel("pnlPage");
    pnlPage->setFixedWidth(65);
    pnlPage->setAlignment(Qt::AlignCenter);
    // The counter reads 1 / 1 until the preview has laid its pages out on showing.
    pnlPage->setText(QStringLiteral("1 / 1"));
    // The accessible name carries the counter for screen readers and is kept equal to the text.
    pnlPage->setAccessibleName(pnlPage->text());
    pnlHint = makePanel("pnlHint");
    // An ignored horizontal size lets a long hint be cut off instead of widening the dialog.
    pnlHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stbPrintPreview->addWidget(pnlPage);
    stbPrintPreview->addWidget(pnlHint, 1);
}

// ---- Pages and rules ---------------------------------------------------------------------

void TfrmPrintPreview::Renew() {
    // updatePreview repaints all pages, which emits paintRequested and prints the listing anew.
    sepPrintPreview->updatePreview();
    UpdateActions();
}

QString TfrmPrintPreview::PageText() const {
    return QStringLiteral("%1 / %2").arg(sepPrintPreview->currentPage()).arg(sepPrintPreview->pageCount());
}

void TfrmPrintPreview::sepPrintPreviewPreviewPage() {
    const QString text = PageText();
    // Set only on a change, since this runs on every preview change and every page move.
    if (pnlPage->text() != text) {
        pnlPage->setText(text);
        pnlPage->setAccessibleName(text);
    }
    UpdateActions();
}

void TfrmPrintPreview::UpdateActions() {
    const int page = sepPrintPreview->currentPage();
    const int count = sepPrintPreview->pageCount();
    // With a single page all four page commands are off; each pair goes off at its own end.
    actFirst->setEnabled(page > 1);
    actPrior->setEnabled(page > 1);
    acrNext->setEnabled(page < count);
    actLast->setEnabled(page < count);
    actHighLight->setChecked(FPrint->Highlight());
    actColored->setChecked(FPrint->Colored());
    // Colours only apply to highlighted printing: the command is off while highlighting is, and
    // keeps its mark for when highlighting comes back.
    actColored->setEnabled(FPrint->Highlight());
    actNumbers->setChecked(FPrint->LineNumbers());
}

// ---- Handlers ----------------------------------------------------------------------------

void TfrmPrintPreview::showEvent(QShowEvent *event) {
    // The preview lays its pages out when it first becomes visible; the counter and the
    // rules follow from there.
    QDialog::showEvent(event);
    // Called after the base handler, so the pages exist when the counter is read.
    sepPrintPreviewPreviewPage();
}

bool TfrmPrintPreview::event(QEvent *event) {
    // Status tips of the hovered commands go to the hint panel; returning true keeps them from
    // travelling on to the parent window's status bar.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (pnlHint->text() != tip)
            pnlHint->setText(tip);
        return true;
    }
    return QDialog::event(event);
}

void TfrmPrintPreview::GoToPage(int page) {
    const int count = sepPrintPreview->pageCount();
    // Without pages there is nothing to move to.
    if (count < 1)
        return;
    // Clamped to the pages that exist: with 5 pages, 0 becomes 1 and 6 becomes 5.
    sepPrintPreview->setCurrentPage(qBound(1, page, count));
    // The counter and the page commands are refreshed right away rather than waiting for a preview
    // change.
    sepPrintPreviewPreviewPage();
}

void TfrmPrintPreview::ToggleZoom() {
    // Whole page goes to page width; any other mode, including a chosen percentage, goes to whole
    // page.
    if (sepPrintPreview->zoomMode() == QPrintPreviewWidget::FitInView)
        sepPrintPreview->fitToWidth();
    else
        sepPrintPreview->fitInView();
    UpdateActions();
}

void TfrmPrintPreview::actPrintExecute() {
    // A null print dialog or a cancelled choice prints nothing; the listing prints on the dialog's
    // printer, the same one the preview shows.
    if (FPrintDialog && Prompter().ChoosePrinter(FPrintDialog))
        PrintListing(*FPrint, this);
}

// Shared by the window's print command and the preview: a failed print shows the PrintFailure
// message over `parent` and returns false.
bool PrintListing(TEditorPrint &print, QWidget *parent) {
    if (print.Print())
        return true;
    Prompter().Error(parent, QGuiApplication::applicationDisplayName(),
                     GetMessageText(QStringLiteral("PrintFailure")));
    return false;
}
