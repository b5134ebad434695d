#pragma once
// The picture of an algorithm's shape, drawn from its checked commands: a flowchart
// (terminals, processes, input and output, decisions, a loop's return edge) or a structogram
// (nested blocks for sequence, decision and loop). The layout is done here, once, in units
// of pixels at zoom 1 for a monospaced font whose characters are at most CharWidth wide, so
// the workbench, the SVG writer and the tests all see the same shapes. Texts are
// Windows-1250, in the vocabulary of the check, expressions as written.

#include <string>
#include <utility>
#include <vector>

#include "vlm_CheckedCommands.h"

enum TDrawingKind : unsigned char { dkFlowchart, dkStructogram };

enum TShapeKind : unsigned char {
    // flowchart
    shTerminal,    // the begin and end of the algorithm (rounded)
    shProcess,     // an assignment or a sleep (rectangle)
    shInputOutput, // read and write (parallelogram)
    shDecision,    // if and while (diamond)
    shLoopLimit,   // for (hexagon)
    // structogram
    shStatement, // one command (rectangle)
    shBranch,    // if: the header with its two triangles over two columns
    shLoop       // for and while: the header over the body, set in on the left
};

struct TDrawPoint {
    double X = 0, Y = 0;
};

struct TDrawRect {
    double X = 0, Y = 0, W = 0, H = 0;
    bool Contains(double x, double y) const { return x >= X && x < X + W && y >= Y && y < Y + H; }
    bool Overlaps(const TDrawRect &o) const {
        return X < o.X + o.W && o.X < X + W && Y < o.Y + o.H && o.Y < Y + H;
    }
};

enum TLabelAnchor : unsigned char { laStart, laMiddle, laEnd };

struct TShape {
    TShapeKind Kind = shProcess;
    TDrawRect Box;                 // a structogram's branch and loop: the whole block
    std::vector<std::string> Text; // wrapped, one item a line
    TDrawRect TextBox;             // the lines stand in it, from its middle up and down
    TLabelAnchor TextAlign = laMiddle;
    int Command = -1;         // its command, counted in the order the text holds them; -1 none
    int Line = 0, Column = 0; // where its command begins; 0 for the terminals
    int Depth = 0;            // how many bodies it stands in
    double HeaderHeight = 0;  // branch and loop: the height of the header
    double Split = 0;         // branch: where its columns meet (x)
};

enum TEdgeKind : unsigned char { ekFlow, ekBack };

struct TEdge {
    std::vector<TDrawPoint> Points; // the last point has the arrow
    int From = -1, To = -1;         // shape indices
    TEdgeKind Kind = ekFlow;
    std::string Label; // a keyword on a branch, empty for none
};

struct TDrawLabel {
    std::string Text;
    TDrawPoint At; // the text's baseline
    TLabelAnchor Anchor = laStart;
};

struct TDrawing {
    TDrawingKind Kind = dkFlowchart;
    double Width = 0, Height = 0;
    std::vector<TShape> Shapes; // a structogram's block comes before what it holds
    std::vector<TEdge> Edges;
    std::vector<TDrawLabel> Labels;

    // The innermost shape at a point, -1 for none.
    int ShapeAt(double x, double y) const;
    // The shape of the command at a line and column (column 0: the line's first command); -1.
    int ShapeOf(int line, int column) const;
};

// Text metrics the layout assumes: the advance of one character and the distance of lines.
constexpr double DrawCharWidth = 7.5;
constexpr double DrawLineHeight = 16;
constexpr double DrawFontSize = 12; // a monospaced font of this pixel size fits CharWidth

TDrawing LayOutDrawing(const TCheckedAlgorithm &algorithm, TDrawingKind kind);

// A short text of the shapes, their nesting and the edges between them, for golden tests
// and for reading a drawing without seeing it.
std::string DescribeDrawing(const TDrawing &drawing);

// The text of a command's shape in the vocabulary of the check (one line, before wrapping).
std::string CommandShapeText(const TCheckedAlgorithm &algorithm, const TCheckedCommand &command);

// Cuts a text into lines of at most `width` characters, at blanks where it can.
std::vector<std::string> WrapText(const std::string &text, size_t width);

// What both painters (the SVG writer and the workbench) draw for a shape, so they cannot
// disagree: the outline as a closed polygon (empty for a terminal, which is a rectangle
// with round ends), the lines inside a structogram's block, and where each text line stands.
std::vector<TDrawPoint> ShapeOutline(const TShape &shape);
std::vector<std::pair<TDrawPoint, TDrawPoint>> ShapeInnerLines(const TShape &shape);
// The baseline point of a text line, to be drawn with the shape's TextAlign as anchor.
TDrawPoint TextLinePoint(const TShape &shape, size_t line);
