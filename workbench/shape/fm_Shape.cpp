/*
 * Shows a checked algorithm's drawing in a scroll area, with marks for the run's current command,
 * the caret and the stop-marked lines. Relayout rebuilds the drawing whenever the algorithm or the
 * kind changes; UpdateMarks then maps lines and columns onto shape indices of that drawing and
 * queues a repaint. The canvas paints at the panel's zoom and divides mouse positions by it for
 * hit tests, so a click on a shape with a line raises CommandClicked. Export and printing paint
 * the same drawing at their own scales, without the marks.
 */
#include "fm_Shape.h"

#include <QActionGroup>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "unt_Localization.h"
#include "vlm_DrawingSvg.h"

namespace {

// SetZoom clamps into this range, so repeated zoom steps stop at either end.
constexpr double MinZoom = 0.1, MaxZoom = 4;

} // namespace

// The picture itself, at the panel's zoom.
class TShapeCanvas : public QWidget {
public:
    // Made without a parent; the panel's constructor hands it to the scroll area with setWidget,
    // which reparents it.
    explicit TShapeCanvas(TfmShape &panel) : QWidget(nullptr), Panel(panel) {
        setObjectName(QStringLiteral("pbxShape"));
        setAccessibleName(objectName());
        setMouseTracking(true);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    void Resize() {
        const TDrawing &d = Panel.Drawing();
        // The drawing's size times the zoom, rounded up and at least 1 pixel: a 300×120 drawing at
        // zoom 1.25 gives 375×150, and an empty drawing gives 1×1. The scroll area does not resize
        // its widget, so this size sets the scroll range.
        resize(std::max(1, int(std::ceil(d.Width * Panel.Zoom()))),
               std::max(1, int(std::ceil(d.Height * Panel.Zoom()))));
        update();
    }
    int ShapeAt(QPoint at) const {
        // Widget pixels divided by the zoom give drawing units: at zoom 2, the point (100, 40) is
        // looked up at (50, 20). Callers treat a negative result as no shape.
        return Panel.Drawing().ShapeAt(at.x() / Panel.Zoom(), at.y() / Panel.Zoom());
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.scale(Panel.Zoom(), Panel.Zoom());
        PaintDrawing(painter, Panel.Drawing(), Panel.Marks());
    }
    void mousePressEvent(QMouseEvent *event) override {
        const int shape = ShapeAt(event->position().toPoint());
        // Shapes with a line of 0 or less have no command in the text, so they neither emit nor
        // get the hand cursor below.
        if (event->button() != Qt::LeftButton || shape < 0)
            return;
        const TShape &s = Panel.Drawing().Shapes[size_t(shape)];
        if (s.Line > 0)
            emit Panel.CommandClicked(s.Line, s.Column);
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        const int shape = ShapeAt(event->position().toPoint());
        setCursor(shape >= 0 && Panel.Drawing().Shapes[size_t(shape)].Line > 0 ? Qt::PointingHandCursor
                                                                               : Qt::ArrowCursor);
    }
    void wheelEvent(QWheelEvent *event) override {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            // Ignoring the event lets it reach the scroll area.
            event->ignore(); // the scroll area scrolls
            return;
        }
        // The factors 1.25 and 0.8 undo each other, so one notch in and one out return to the same
        // zoom.
        Panel.SetZoom(Panel.Zoom() * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
    }

private:
    TfmShape &Panel;
};

TfmShape::TfmShape(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmShape"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tlbShape = new QToolBar(this);
    tlbShape->setObjectName(QStringLiteral("tlbShape"));
    tlbShape->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto action = [this](const char *name, const char *caption) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    actShapeFlowchart = action("actShapeFlowchart", "Vývojový diagram");
    actShapeStructogram = action("actShapeStructogram", "Strukturogram");
    actShapeZoomIn = action("actShapeZoomIn", "Zvětšit");
    actShapeZoomOut = action("actShapeZoomOut", "Zmenšit");
    actShapeFit = action("actShapeFit", "Přizpůsobit");
    actShapeExportSvg = action("actShapeExportSvg", "SVG...");
    actShapeExportPng = action("actShapeExportPng", "PNG...");
    actShapePrint = action("actShapePrint", "Tisk...");
    // The group makes the two kind actions exclusive; flowchart starts checked to match FKind's
    // initial value.
    auto *kinds = new QActionGroup(this);
    for (QAction *a : {actShapeFlowchart, actShapeStructogram}) {
        a->setCheckable(true);
        kinds->addAction(a);
    }
    actShapeFlowchart->setChecked(true);
    tlbShape->addActions({actShapeFlowchart, actShapeStructogram});
    tlbShape->addSeparator();
    tlbShape->addActions({actShapeZoomOut, actShapeZoomIn, actShapeFit});
    tlbShape->addSeparator();
    tlbShape->addActions({actShapeExportSvg, actShapeExportPng, actShapePrint});
    layout->addWidget(tlbShape);

    lblShapeState = new QLabel(this);
    lblShapeState->setObjectName(QStringLiteral("lblShapeState"));
    lblShapeState->setWordWrap(true);
    lblShapeState->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(lblShapeState);

    scbShape = new QScrollArea(this);
    scbShape->setObjectName(QStringLiteral("scbShape"));
    scbShape->setBackgroundRole(QPalette::Base);
    pbxShape = new TShapeCanvas(*this);
    scbShape->setWidget(pbxShape);
    // The canvas keeps the size Resize gives it, and scroll bars appear when it is larger than the
    // viewport.
    scbShape->setWidgetResizable(false);
    layout->addWidget(scbShape, 1);

    connect(actShapeFlowchart, &QAction::triggered, this, [this] { SetKind(dkFlowchart); });
    connect(actShapeStructogram, &QAction::triggered, this, [this] { SetKind(dkStructogram); });
    connect(actShapeZoomIn, &QAction::triggered, this, [this] { SetZoom(FZoom * 1.25); });
    connect(actShapeZoomOut, &QAction::triggered, this, [this] { SetZoom(FZoom * 0.8); });
    connect(actShapeFit, &QAction::triggered, this, &TfmShape::FitToWindow);
    connect(actShapeExportSvg, &QAction::triggered, this, &TfmShape::ExportSvgRequested);
    connect(actShapeExportPng, &QAction::triggered, this, &TfmShape::ExportPngRequested);
    connect(actShapePrint, &QAction::triggered, this, &TfmShape::PrintRequested);
    // With no algorithm yet, Relayout gives an empty drawing, a 1×1 canvas and disabled export and
    // print; ShowState shows the not-checked note.
    Relayout();
    ShowState();
}

void TfmShape::SetAlgorithm(std::shared_ptr<const TCheckedAlgorithm> algorithm, TShapeState state) {
    FAlgorithm = std::move(algorithm);
    // A null algorithm forces ssNone, whatever state was passed.
    FState = FAlgorithm ? state : ssNone;
    Relayout();
    ShowState();
}

void TfmShape::SetState(TShapeState state) {
    if (!FAlgorithm)
        state = ssNone;
    if (state == FState)
        return;
    FState = state;
    // The out-of-date flag is part of the marks, so the canvas paints it; the queued repaint below
    // shows the change.
    FMarks.OutOfDate = state == ssOutOfDate;
    ShowState();
    RepaintLater();
}

void TfmShape::SetKind(TDrawingKind kind) {
    (kind == dkFlowchart ? actShapeFlowchart : actShapeStructogram)->setChecked(true);
    if (kind == FKind)
        return;
    FKind = kind;
    Relayout();
}

void TfmShape::Relayout() {
    // Only an algorithm laid out as teWhole gets a drawing; any other extent leaves an empty one.
    const bool drawable = FAlgorithm && FAlgorithm->Extent == teWhole;
    FDrawing = drawable ? LayOutDrawing(*FAlgorithm, FKind) : TDrawing{};
    // The flag is refreshed here because SetAlgorithm sets FState without going through SetState.
    FMarks.OutOfDate = FState == ssOutOfDate;
    UpdateMarks();
    pbxShape->Resize();
    // Export and print stay enabled for a drawable algorithm, even if its drawing has no shapes.
    const bool drawn = !FDrawing.Shapes.empty() || drawable;
    for (QAction *a : {actShapeExportSvg, actShapeExportPng, actShapePrint})
        a->setEnabled(drawn);
}

void TfmShape::UpdateMarks() {
    // Indices are looked up afresh in the current drawing each time; -1 means no mark. The caret
    // lookup starts from column 0.
    FMarks.Current = FCurrentLine > 0 ? FDrawing.ShapeOf(FCurrentLine, FCurrentColumn) : -1;
    FMarks.Caret = FCaretLine > 0 ? FDrawing.ShapeOf(FCaretLine, 0) : -1;
    // The caret on a line of several commands: the one it stands in or after.
    if (FMarks.Caret >= 0)
        for (size_t i = 0; i < FDrawing.Shapes.size(); ++i) {
            const TShape &s = FDrawing.Shapes[i];
            if (s.Line == FCaretLine && s.Column <= FCaretColumn &&
                s.Column > FDrawing.Shapes[size_t(FMarks.Caret)].Column)
                FMarks.Caret = int(i);
        }
    FMarks.Stops.clear();
    // Stop marks are whole lines and land on each line's column-0 shape; lines with no shape are
    // dropped.
    for (int line : FStopLines)
        if (const int shape = FDrawing.ShapeOf(line, 0); shape >= 0)
            FMarks.Stops.insert(shape);
    RepaintLater();
}

// The editor reports its caret from inside its own paint, so a mark can change while the
// window's repaint is under way; a canvas made dirty then is painted in that same pass with
// its whole area, past the scroll area's viewport and over the neighbouring panels. The
// repaint waits for the next turn of the event loop instead.
void TfmShape::RepaintLater() {
    QMetaObject::invokeMethod(pbxShape, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void TfmShape::SetCurrentCommand(int line, int column) {
    // A non-positive line clears both values, so every "no command" report compares equal and is
    // ignored after the first.
    if (line <= 0)
        line = column = 0;
    if (line == FCurrentLine && column == FCurrentColumn)
        return;
    FCurrentLine = line;
    FCurrentColumn = column;
    UpdateMarks();
    // The lit shape stays in view, with room around it to see where the run comes from and
    // goes to (a block's header, not all it holds).
    if (FMarks.Current >= 0) {
        const TShape &s = FDrawing.Shapes[size_t(FMarks.Current)];
        // For a block with a header, the view centres on the header rather than on the whole box.
        const double height = s.HeaderHeight > 0 ? s.HeaderHeight : s.Box.H;
        const QPointF centre((s.Box.X + s.Box.W / 2) * FZoom, (s.Box.Y + height / 2) * FZoom);
        const QSize room = scbShape->viewport()->size();
        // Margins of a third of the viewport on each side leave the shapes before and after the
        // lit one in view.
        scbShape->ensureVisible(int(centre.x()), int(centre.y()), room.width() / 3, room.height() / 3);
    }
}

void TfmShape::SetCaret(int line, int column) {
    if (line == FCaretLine && column == FCaretColumn)
        return;
    FCaretLine = line;
    FCaretColumn = column;
    UpdateMarks();
}

void TfmShape::SetStopLines(const QSet<int> &lines) {
    if (lines == FStopLines)
        return;
    FStopLines = lines;
    UpdateMarks();
}

void TfmShape::SetZoom(double zoom) {
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    // A value equal after clamping does nothing: zooming in at 4 stays at 4 and does not resize.
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    pbxShape->Resize();
}

void TfmShape::FitToWindow() {
    if (FDrawing.Width <= 0 || FDrawing.Height <= 0)
        return;
    // Uses the viewport size without scroll bars, less 4 pixels each way. The smaller ratio makes
    // both sides fit: for a 400×300 room and an 800×300 drawing, min(0.5, 1) = 0.5.
    const QSize room = scbShape->maximumViewportSize() - QSize(4, 4);
    SetZoom(std::min(room.width() / FDrawing.Width, room.height() / FDrawing.Height));
}

bool TfmShape::ExportSvg(const QString &fileName) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string svg = DrawingToSvg(FDrawing);
    // A short write returns false before commit, so an existing target is left as it was.
    return file.write(svg.data(), qint64(svg.size())) == qint64(svg.size()) && file.commit();
}

bool TfmShape::ExportPng(const QString &fileName) const {
    constexpr double scale = 2; // sharp enough for a worksheet
    // The image is twice the drawing's size, rounded up and at least 1×1.
    QImage image(std::max(1, int(std::ceil(FDrawing.Width * scale))),
                 std::max(1, int(std::ceil(FDrawing.Height * scale))), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is scoped so it ends before the image is saved.
        QPainter painter(&image);
        painter.scale(scale, scale);
        PaintDrawing(painter, FDrawing);
    }
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

bool TfmShape::Print(QPrinter &printer) const {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Drawing units are screen pixels at 96 dpi.
    const double perUnit = printer.resolution() / 96.0;
    // The scale is the smaller of 1.5 times the printer's pixels per unit and the page-width fit.
    // At 600 dpi, perUnit is 6.25, so the cap is 9.375; a 4800-pixel page and an 800-unit drawing
    // fit at 6, so 6 is used. The max with 1 keeps a zero width from dividing.
    const double scale = std::min(perUnit * 1.5, page.width() / std::max(FDrawing.Width, 1.0));
    const double pageHeight = page.height() / scale; // in drawing units
    // Each page takes the next pageHeight units of the drawing, so a drawing 1.5 pages tall prints
    // on 2. A drawing with no height prints no page, but the painter still ends.
    for (double top = 0; top < FDrawing.Height; top += pageHeight) {
        // The first page is already open once begin succeeds; only later slices need a new page.
        if (top > 0 && !printer.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        // The shift brings the slice's top to the page's top, and the clip, in drawing units,
        // keeps the next slice's shapes off this page.
        painter.translate(0, -top);
        painter.setClipRect(QRectF(0, top, FDrawing.Width, pageHeight));
        PaintDrawing(painter, FDrawing);
        painter.restore();
    }
    return painter.end();
}

// ssCurrent has no note, so the label hides, and its accessible name falls back to its object
// name.
void TfmShape::ShowState() {
    QString text;
    if (FState == ssOutOfDate)
        text = GetMessageText(QStringLiteral("ShapeOutOfDate"));
    else if (FState == ssNone)
        text = GetMessageText(QStringLiteral("ShapeNotChecked"));
    else if (FState == ssTooLarge)
        text = GetMessageText(QStringLiteral("ShapeTooLarge"));
    lblShapeState->setText(text);
    lblShapeState->setVisible(!text.isEmpty());
    lblShapeState->setAccessibleName(text.isEmpty() ? lblShapeState->objectName() : text);
}

void TfmShape::Retranslate() {
    ShowState();
}
