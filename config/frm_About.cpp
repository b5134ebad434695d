// The about box: its link label, the logo, the window.
#include "frm_About.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

#include "unt_RaisedLabel.h"

namespace {

// A link: blue, underlined while the mouse is over it or it has the focus, a hand cursor;
// a click, Enter or Space follows it.
class TLinkLabel : public QLabel {
public:
    // StrongFocus lets Tab reach the link so Enter and Space can follow it; blue is set through
    // the palette's window text colour.
    explicit TLinkLabel(QWidget *parent) : QLabel(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
        setPalette(colours);
    }
    // May stay empty; then clicks do nothing and keys go on to QLabel.
    std::function<void()> OnClick;

protected:
    void enterEvent(QEnterEvent *event) override {
        FHovered = true;
        Underline();
        QLabel::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override {
        FHovered = false;
        Underline();
        QLabel::leaveEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override {
        Underline();
        QLabel::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override {
        Underline();
        QLabel::focusOutEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Only a release inside the label counts, so pressing and dragging off it cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
            OnClick();
        QLabel::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
             event->key() == Qt::Key_Space) &&
            OnClick) {
            OnClick();
            // Returning here keeps the key away from QLabel and the dialog, so Enter follows the
            // link and does not press the default OK button.
            return;
        }
        QLabel::keyPressEvent(event);
    }

private:
    void Underline() {
        QFont f = font();
        // hasFocus() already gives the new state inside both focus handlers, and the hover flag is
        // set before this call.
        f.setUnderline(FHovered || hasFocus());
        setFont(f);
    }
    bool FHovered = false;
};

// The text is read as UTF-8 and the object name as Latin-1.
QLabel *MakeLabel(QWidget *parent, const char *name, const char *text) {
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent, const QString &version, const QString &serverRoot)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FServerRoot(serverRoot) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromUtf8("O programu..."));

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // At 96 pixels the logo is drawn at its own grid size, with a scale of 1.
    imgLogo->setPixmap(Logo(96));
    imgLogo->setFixedSize(imgLogo->pixmap().size());
    imgLogo->setAttribute(Qt::WA_TranslucentBackground);
    imgLogo->setAccessibleName(QStringLiteral("Velmora"));

    lblName = new TRaisedLabel(QStringLiteral("Velmora"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont nameFont = lblName->font();
    nameFont.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    nameFont.setPixelSize(38);
    nameFont.setBold(true);
    lblName->setFont(nameFont);
    // The minimum height is the font's line height plus 4 pixels.
    lblName->setMinimumHeight(QFontMetrics(nameFont).height() + 4);

    lblVersionCap = MakeLabel(this, "lblVersionCap", "Verze");
    lblVersion = MakeLabel(this, "lblVersion", "");
    lblVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblAutor = MakeLabel(this, "lblAutor", "Vytvořil tým programu Velmora");
    // There is no address to write to: the line exists for the language files and stays hidden.
    lblEmailCap = MakeLabel(this, "lblEmailCap", "E-mail:");
    lblMail = new TLinkLabel(this);
    lblMail->setObjectName(QStringLiteral("lblMail"));
    lblMail->setToolTip(QString::fromUtf8("Napište nám"));
    lblEmailCap->hide();
    lblMail->hide();

    lblWebCap = MakeLabel(this, "lblWebCap", "Web:");
    auto *web = new TLinkLabel(this);
    web->setObjectName(QStringLiteral("lblWeb"));
    web->setToolTip(QString::fromUtf8("Navštivte stránky programu Velmora"));
    QFont webFont = web->font();
    webFont.setBold(true);
    web->setFont(webFont);
    web->setText(FServerRoot);
    // The label is a child of the dialog, so the captured this outlives it.
    web->OnClick = [this] { lblWebClick(); };
    lblWeb = web;
    // With no server root the web row is hidden, as the mail row always is.
    lblWebCap->setVisible(!FServerRoot.isEmpty());
    lblWeb->setVisible(!FServerRoot.isEmpty());

    lblDescription =
        MakeLabel(this, "lblDescription",
                  "Velmora je prostředí pro výuku algoritmizace: algoritmy se v něm píší v českém "
                  "pseudokódu nebo v anglickém kódu, kontrolují, spouštějí a krokují, a přitom je "
                  "vidět každá proměnná a každé pole.");
    lblDescription->setWordWrap(true);
    QFont small = lblDescription->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblDescription->setFont(small);
    // A fixed width makes the wrapped description, and so the dialog, the same width every time.
    lblDescription->setFixedWidth(380);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(10);
    facts->addWidget(lblName, 0, 0, 1, 2);
    facts->addWidget(lblVersionCap, 1, 0);
    facts->addWidget(lblVersion, 1, 1);
    facts->addWidget(lblAutor, 2, 0, 1, 2);
    facts->addWidget(lblEmailCap, 3, 0);
    facts->addWidget(lblMail, 3, 1);
    facts->addWidget(lblWebCap, 4, 0);
    facts->addWidget(lblWeb, 4, 1);
    facts->setColumnStretch(1, 1);

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    top->addLayout(facts, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(lblDescription);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    lblVersion->setText(VersionText(version));
}

QString TfrmAbout::VersionText(const QString &version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return version;
    return QStringLiteral("%1.%2  (build %3.%4)").arg(parts[0], parts[1], parts[2], parts[3]);
}

QPixmap TfrmAbout::Logo(int size) {
    // A "V" drawn as the path of an algorithm: three steps joined by two edges, on a tile
    // that shades from deep blue to teal.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The logo is laid out on a 96-unit grid and scaled to the size asked for: at 48 pixels each
    // unit is half a pixel.
    p.scale(size / 96.0, size / 96.0);

    QLinearGradient tile(0, 0, 96, 96);
    tile.setColorAt(0, QColor(29, 78, 137));
    tile.setColorAt(1, QColor(42, 157, 143));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(2, 2, 92, 92), 20, 20);
    p.fillPath(rounded, tile);

    const QPointF left(24, 26), bottom(48, 72), right(72, 26);
    p.setPen(QPen(QColor(255, 255, 255), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QList<QPointF>{left, bottom, right});
    p.setPen(QPen(QColor(255, 255, 255), 3));
    // The nodes are drawn after the line so their circles cover its ends and joint; the bottom
    // node gets the orange fill.
    for (const QPointF &node : {left, right, bottom}) {
        p.setBrush(node == bottom ? QColor(244, 162, 97) : QColor(233, 196, 106));
        p.drawEllipse(node, 8.5, 8.5);
    }
    return pixmap;
}

void TfrmAbout::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // OK gets the focus each time the box is shown, so Enter closes it.
    btnOK->setFocus();
    // The dialog is centred on the primary screen's available area; without a primary screen it
    // stays where it was.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmAbout::lblWebClick() {
    // Nothing is reported when no browser can be started.
    if (!FServerRoot.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(FServerRoot));
}
