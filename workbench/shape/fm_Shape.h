#pragma once
// The shape panel: the active algorithm drawn as a flowchart or a structogram, from the
// commands of its last successful check. A toolbar switches the picture and zooms, fits it
// to the panel, exports it as SVG or PNG and prints it; a note tells when the picture no
// longer matches the text. Clicking a shape asks for the caret on its command.
//
// Element names: the toolbar tlbShape with actShapeFlowchart, actShapeStructogram,
// actShapeZoomIn, actShapeZoomOut, actShapeFit, actShapeExportSvg, actShapeExportPng,
// actShapePrint; the note lblShapeState; the scroll area scbShape holding the picture
// pbxShape.

#include <QWidget>

#include <memory>

#include "unt_ShapePainter.h"
#include "vlm_CheckedCommands.h"
#include "vlm_Drawing.h"

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolBar;
class TShapeCanvas;

enum TShapeState : unsigned char {
    ssNone,      // nothing checked yet
    ssCurrent,   // the picture is the text's
    ssOutOfDate, // the text changed and failed its check since: the last good picture
    ssTooLarge   // checked, but too large to keep a picture of
};

class TfmShape : public QWidget {
    Q_OBJECT
public:
    explicit TfmShape(QWidget *parent = nullptr);

    QToolBar *tlbShape = nullptr;
    QAction *actShapeFlowchart = nullptr, *actShapeStructogram = nullptr;
    QAction *actShapeZoomIn = nullptr, *actShapeZoomOut = nullptr, *actShapeFit = nullptr;
    QAction *actShapeExportSvg = nullptr, *actShapeExportPng = nullptr, *actShapePrint = nullptr;
    QLabel *lblShapeState = nullptr;
    QScrollArea *scbShape = nullptr;

    // A successful check's commands (null: nothing to draw) and the note's state.
    void SetAlgorithm(std::shared_ptr<const TCheckedAlgorithm> algorithm, TShapeState state);
    void SetState(TShapeState state);
    TShapeState State() const { return FState; }
    const std::shared_ptr<const TCheckedAlgorithm> &Algorithm() const { return FAlgorithm; }

    TDrawingKind Kind() const { return FKind; }
    void SetKind(TDrawingKind kind);
    const TDrawing &Drawing() const { return FDrawing; }
    const TShapeMarks &Marks() const { return FMarks; }

    // The command the run is at (line 0: none; column 0: the line's first command), the
    // caret, and the lines with stop marks.
    void SetCurrentCommand(int line, int column);
    void SetCaret(int line, int column);
    void SetStopLines(const QSet<int> &lines);

    double Zoom() const { return FZoom; }
    void SetZoom(double zoom);
    void FitToWindow();

    // The picture without marks, black on white.
    bool ExportSvg(const QString &fileName) const;
    bool ExportPng(const QString &fileName) const;
    // Onto the printer's pages, as wide as a page allows (never larger than at zoom 1.5),
    // on as many pages as its height needs. False when the printer could not start.
    bool Print(QPrinter &printer) const;

    void Retranslate();

signals:
    void CommandClicked(int line, int column);
    void ExportSvgRequested();
    void ExportPngRequested();
    void PrintRequested();

private:
    void Relayout();
    void UpdateMarks();
    void RepaintLater();
    void ShowState();

    TShapeCanvas *pbxShape = nullptr;
    std::shared_ptr<const TCheckedAlgorithm> FAlgorithm;
    TDrawing FDrawing;
    TDrawingKind FKind = dkFlowchart;
    TShapeState FState = ssNone;
    TShapeMarks FMarks;
    int FCurrentLine = 0, FCurrentColumn = 0, FCaretLine = 0, FCaretColumn = 0;
    QSet<int> FStopLines;
    double FZoom = 1;
};
