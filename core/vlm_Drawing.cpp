// Lays out the flowchart and the structogram of checked commands. Both are built the way the
// commands nest: first every block is measured from the inside out, then placed from the
// outside in, so a body never reaches beyond the room its parent gave it and nested loops
// and decisions cannot overlap.

#include "vlm_Drawing.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Space between a shape's outline and its text, across and down.
constexpr double PadX = 10, PadY = 6;
constexpr double Gap = 30;        // between shapes that follow each other (flowchart)
constexpr double BranchGap = 24;  // between the two columns of a decision (flowchart)
constexpr double LoopMargin = 18; // between a loop's body and its return and exit edges
constexpr double Slant = 10;      // of the input and output parallelogram
constexpr double HexPoint = 12;   // of the for loop's hexagon
constexpr double Indent = 24;     // of a structogram loop's body
constexpr double MinColumn = 56;  // the narrowest column of a structogram branch
// The most characters on one line before WrapText breaks a command's text; conditions of decisions
// use the narrower MaxDecisionChars.
constexpr size_t MaxChars = 36;
constexpr size_t MaxDecisionChars = 24;

// The width is estimated from the longest line's size times DrawCharWidth, so every character
// counts as equally wide.
double TextWidth(const std::vector<std::string> &lines) {
    size_t widest = 0;
    for (const std::string &line : lines)
        widest = std::max(widest, line.size());
    return static_cast<double>(widest) * DrawCharWidth;
}

// An empty text still takes the height of one line.
double TextHeight(const std::vector<std::string> &lines) {
    return static_cast<double>(std::max<size_t>(lines.size(), 1)) * DrawLineHeight;
}

std::string Keyword(const TCheckedAlgorithm &a, TWordKind kind) {
    return a.Word(kind);
}

// --- flowchart -------------------------------------------------------------------------------

struct TFlowNode {
    // The checked command behind the node; it must outlive the layout, since shapes read its line
    // and column.
    const TCheckedCommand *C = nullptr;
    // The command's number in pre-order: a command comes before its body, and its body before its
    // else branch. AddShape stores it as TShape::Command.
    int Index = 0;
    std::vector<std::string> Text;
    double W = 0, H = 0; // the command's own shape
    // L and R are how far the block reaches left and right of its axis, nested commands included;
    // Height is the whole block's height.
    double L = 0, R = 0, Height = 0;
    double ThenAxis = 0, ElseAxis = 0; // if: the columns' axes, relative
    std::vector<TFlowNode> Body, Else;
};

struct TFlowSequence {
    double L = 0, R = 0, Height = 0;
};

// A point where control leaves a block on its way to whatever comes next.
struct TExit {
    // The edge's route so far, ending where control leaves the block; Connect adds the part that
    // reaches the next shape.
    std::vector<TDrawPoint> Points;
    // The index in D.Shapes of the shape the edge starts from.
    int From = -1;
    std::string Label;
};

class TFlowLayout {
public:
    TFlowLayout(const TCheckedAlgorithm &a, TDrawing &d) : A(a), D(d) {}

    void Run() {
        int index = 0;
        // Measuring runs before anything is emitted, because a parent's placement depends on the
        // extents of its nested blocks.
        std::vector<TFlowNode> top = Measure(A.Commands, index);
        const TFlowSequence seq = Extent(top);
        const std::vector<std::string> begin{Keyword(A, wkBegin)}, end{Keyword(A, wkEnd)};
        const double bw = TerminalWidth(begin), ew = TerminalWidth(end);
        const double th = DrawLineHeight + 2 * PadY;
        // The axis must leave room for the wider of the sequence and the two terminals on each
        // side.
        const double left = std::max({seq.L, bw / 2, ew / 2});
        const double right = std::max({seq.R, bw / 2, ew / 2});
        const double margin = 12;
        const double axis = margin + left;
        int start = AddShape(shTerminal, begin, {axis - bw / 2, margin, bw, th}, nullptr, -1, 0);
        // The only pending exit at first leaves from the bottom centre of the begin terminal.
        std::vector<TExit> pending{{{{axis, margin + th}}, start, {}}};
        double y = margin + th + Gap;
        pending = EmitSequence(top, axis, y, std::move(pending), 0);
        // With no commands, the end terminal stands one Gap below the begin terminal.
        if (!top.empty())
            y += seq.Height + Gap;
        int stop = AddShape(shTerminal, end, {axis - ew / 2, y, ew, th}, nullptr, -1, 0);
        Connect(pending, {axis, y}, stop);
        D.Width = axis + right + margin;
        D.Height = y + th + margin;
    }

private:
    const TCheckedAlgorithm &A;
    TDrawing &D;

    static double TerminalWidth(const std::vector<std::string> &text) {
        const double h = DrawLineHeight + 2 * PadY;
        // The extra h / 2 leaves room for the terminal's rounded ends; 60 is the narrowest
        // terminal.
        return std::max(60.0, TextWidth(text) + 2 * PadX + h / 2);
    }

    std::vector<TFlowNode> Measure(const std::vector<TCheckedCommand> &commands, int &index) {
        std::vector<TFlowNode> nodes;
        nodes.reserve(commands.size());
        for (const TCheckedCommand &c : commands)
            nodes.push_back(MeasureOne(c, index));
        return nodes;
    }

    // The sequence is as wide on each side as its widest member and as tall as all members plus
    // one Gap between each pair, which matches how EmitSequence steps y.
    static TFlowSequence Extent(const std::vector<TFlowNode> &nodes) {
        TFlowSequence s;
        for (const TFlowNode &n : nodes) {
            s.L = std::max(s.L, n.L);
            s.R = std::max(s.R, n.R);
            s.Height += n.Height;
        }
        if (nodes.size() > 1)
            s.Height += Gap * static_cast<double>(nodes.size() - 1);
        return s;
    }

    TFlowNode MeasureOne(const TCheckedCommand &c, int &index) {
        TFlowNode n;
        n.C = &c;
        n.Index = index++;
        const std::string text = CommandShapeText(A, c);
        const bool decision = c.Kind == ckdIf || c.Kind == ckdWhile;
        n.Text = WrapText(text, decision ? MaxDecisionChars : MaxChars);
        const double tw = TextWidth(n.Text), th = TextHeight(n.Text);
        switch (c.Kind) {
        case ckdIf:
        case ckdWhile: {
            // b and a are the diamond's half height and half width. The text's corner at (tw / 2,
            // th / 2) from the centre must fit inside the diamond, whose half width at height th /
            // 2 is a * (1 - th / (2b)). For example, tw 100 and th 20 give b 24, a about 85.7 + 8,
            // and a shape of about 187 by 48.
            const double b = th / 2 + 14;
            const double a = (tw / 2) / (1 - th / (2 * b)) + 8;
            n.W = std::max(2 * a, 80.0);
            n.H = 2 * b;
            break;
        }
        case ckdFor:
            n.W = std::max(tw + 2 * PadX + 2 * HexPoint, 80.0);
            n.H = th + 2 * PadY;
            break;
        case ckdRead:
        case ckdWrite:
            n.W = std::max(tw + 2 * PadX + 2 * Slant, 60.0);
            n.H = th + 2 * PadY;
            break;
        default:
            n.W = std::max(tw + 2 * PadX, 60.0);
            n.H = th + 2 * PadY;
            break;
        }
        n.L = n.R = n.W / 2;
        n.Height = n.H;
        n.Body = Measure(c.Body, index);
        n.Else = Measure(c.Else, index);
        if (c.Kind == ckdIf) {
            const TFlowSequence then = Extent(n.Body), other = Extent(n.Else);
            // The then column's axis lies left of the decision's axis, far enough out that its
            // right reach stays BranchGap / 2 from the centre line, but never inside the diamond's
            // left corner.
            n.ThenAxis = -std::max(n.W / 2, BranchGap / 2 + then.R);
            n.ElseAxis = std::max(n.W / 2, BranchGap / 2 + other.L);
            n.L = std::max(n.W / 2, -n.ThenAxis + then.L);
            n.R = std::max(n.W / 2, n.ElseAxis + other.R);
            // The shape, a Gap down to the branches, the taller branch, then half a Gap down to
            // where the branches merge.
            n.Height = n.H + Gap + std::max(then.Height, other.Height) + Gap / 2;
        } else if (c.Kind == ckdFor || c.Kind == ckdWhile) {
            const TFlowSequence body = Extent(n.Body);
            // LoopMargin on each side leaves room for the return edge on the left and the exit
            // edge on the right.
            n.L = std::max(body.L, n.W / 2) + LoopMargin;
            n.R = std::max(body.R, n.W / 2) + LoopMargin;
            // join, shape, the way into the body, the body, the way back, the way out
            n.Height = Gap / 2 + n.H + Gap + body.Height + Gap / 2 + Gap / 2;
        }
        return n;
    }

    int AddShape(TShapeKind kind, std::vector<std::string> text, TDrawRect box, const TFlowNode *n, int index,
                 int depth) {
        TShape s;
        s.Kind = kind;
        s.Box = box;
        s.Text = std::move(text);
        double inset = PadX;
        if (kind == shDecision)
            inset = box.W / 4 - 4;
        else if (kind == shInputOutput)
            inset = PadX + Slant;
        else if (kind == shLoopLimit)
            inset = PadX + HexPoint;
        else if (kind == shTerminal)
            inset = PadX + box.H / 4;
        s.TextBox = {box.X + inset, box.Y, std::max(box.W - 2 * inset, 0.0), box.H};
        // A wide condition is centred on its own width instead, which can reach beyond the inset.
        if (kind == shDecision) { // the widest line is wider than the inset leaves: keep it centred
            const double tw = TextWidth(s.Text);
            s.TextBox = {box.X + (box.W - tw) / 2, box.Y, tw, box.H};
        }
        s.Command = index;
        if (n) {
            // Shapes without a node, such as the terminals, keep the default line and column.
            s.Line = n->C->Line;
            s.Column = n->C->Column;
        }
        s.Depth = depth;
        D.Shapes.push_back(std::move(s));
        return static_cast<int>(D.Shapes.size()) - 1;
    }

    void Connect(std::vector<TExit> &pending, TDrawPoint entry, int to, TEdgeKind kind = ekFlow) {
        for (TExit &e : pending) {
            TEdge edge;
            edge.Points = std::move(e.Points);
            const TDrawPoint last = edge.Points.back();
            if (last.X != entry.X) {
                // A route that must move sideways turns half a Gap above the entry, or at its own
                // last height if that lies lower, so it never climbs back up.
                const double turn = std::max(last.Y, entry.Y - Gap / 2);
                edge.Points.push_back({last.X, turn});
                edge.Points.push_back({entry.X, turn});
            }
            edge.Points.push_back(entry);
            // A branch that leaves from a corner straight down repeats that corner.
            edge.Points.erase(std::unique(edge.Points.begin(), edge.Points.end(),
                                          [](const TDrawPoint &a, const TDrawPoint &b) {
                                              return a.X == b.X && a.Y == b.Y;
                                          }),
                              edge.Points.end());
            edge.From = e.From;
            edge.To = to;
            edge.Kind = kind;
            edge.Label = std::move(e.Label);
            D.Edges.push_back(std::move(edge));
        }
        // Every pending exit has been turned into an edge, so the caller's list is left empty.
        pending.clear();
    }

    void Label(const std::string &text, TDrawPoint at, TLabelAnchor anchor) {
        D.Labels.push_back({text, at, anchor});
    }

    std::vector<TExit> EmitSequence(const std::vector<TFlowNode> &nodes, double axis, double y,
                                    std::vector<TExit> pending, int depth) {
        for (const TFlowNode &n : nodes) {
            pending = EmitOne(n, axis, y, std::move(pending), depth);
            // The same step that Extent counts, so the next command starts exactly below this
            // block and its Gap.
            y += n.Height + Gap;
        }
        return pending;
    }

    std::vector<TExit> EmitOne(const TFlowNode &n, double axis, double y, std::vector<TExit> pending,
                               int depth) {
        const TCheckedCommand &c = *n.C;
        switch (c.Kind) {
        case ckdIf:
            return EmitIf(n, axis, y, std::move(pending), depth);
        case ckdFor:
        case ckdWhile:
            return EmitLoop(n, axis, y, std::move(pending), depth);
        default: {
            const TShapeKind kind = c.Kind == ckdRead || c.Kind == ckdWrite ? shInputOutput : shProcess;
            const int s = AddShape(kind, n.Text, {axis - n.W / 2, y, n.W, n.H}, &n, n.Index, depth);
            Connect(pending, {axis, y}, s);
            // A plain command leaves from the bottom centre of its shape.
            return {{{{axis, y + n.H}}, s, {}}};
        }
        }
    }

    std::vector<TExit> EmitIf(const TFlowNode &n, double axis, double y, std::vector<TExit> pending,
                              int depth) {
        const int s = AddShape(shDecision, n.Text, {axis - n.W / 2, y, n.W, n.H}, &n, n.Index, depth);
        Connect(pending, {axis, y}, s);
        const double mid = y + n.H / 2;
        const double top = y + n.H + Gap;
        const double thenX = axis + n.ThenAxis, elseX = axis + n.ElseAxis;
        const std::string thenWord = Keyword(A, wkThen), elseWord = Keyword(A, wkElse);
        Label(thenWord, {axis - n.W / 2 - 4, mid - 5}, laEnd);
        Label(elseWord, {axis + n.W / 2 + 4, mid - 5}, laStart);
        // Each branch leaves from a corner of the diamond and goes across to its column's axis,
        // labelled with the branch's keyword. With an empty branch, this exit reaches the merge
        // directly.
        std::vector<TExit> thenIn{{{{axis - n.W / 2, mid}, {thenX, mid}}, s, thenWord}};
        std::vector<TExit> elseIn{{{{axis + n.W / 2, mid}, {elseX, mid}}, s, elseWord}};
        std::vector<TExit> out = EmitSequence(n.Body, thenX, top, std::move(thenIn), depth + 1);
        std::vector<TExit> other = EmitSequence(n.Else, elseX, top, std::move(elseIn), depth + 1);
        out.insert(out.end(), std::make_move_iterator(other.begin()), std::make_move_iterator(other.end()));
        // n.Height ends half a Gap below the taller branch, so both columns come down to the same
        // line and then across to the axis.
        const double merge = y + n.Height;
        for (TExit &e : out) {
            const double x = e.Points.back().X;
            e.Points.push_back({x, merge});
            if (x != axis)
                e.Points.push_back({axis, merge});
        }
        return out;
    }

    std::vector<TExit> EmitLoop(const TFlowNode &n, double axis, double y, std::vector<TExit> pending,
                                int depth) {
        // Returning edges meet just above the shape: they arrive at join, a quarter Gap below the
        // block's top, and the entry from above arrives at the same point.
        const double join = y + Gap / 4;
        const double shapeTop = y + Gap / 2;
        const TShapeKind kind = n.C->Kind == ckdFor ? shLoopLimit : shDecision;
        const int s = AddShape(kind, n.Text, {axis - n.W / 2, shapeTop, n.W, n.H}, &n, n.Index, depth);
        Connect(pending, {axis, shapeTop}, s);
        const double bodyTop = shapeTop + n.H + Gap;
        const TFlowSequence body = Extent(n.Body);
        const std::string doWord = Keyword(A, wkDo);
        Label(doWord, {axis + 5, shapeTop + n.H + 14}, laStart);
        std::vector<TExit> in{{{{axis, shapeTop + n.H}}, s, doWord}};
        std::vector<TExit> back = EmitSequence(n.Body, axis, bodyTop, std::move(in), depth + 1);
        // With an empty body, the back edge starts from the shape's own bottom exit and turns half
        // a Gap below it.
        const double below = (n.Body.empty() ? shapeTop + n.H : bodyTop + body.Height) + Gap / 2;
        const double leftX = axis - n.L, rightX = axis + n.R;
        // Each exit of the body runs down to below, out to the left edge of the block, up to join
        // and right to the axis; Connect then goes straight down into the shape's top.
        for (TExit &e : back) {
            const double x = e.Points.back().X;
            e.Points.push_back({x, below});
            e.Points.push_back({leftX, below});
            e.Points.push_back({leftX, join});
            e.Points.push_back({axis, join});
        }
        Connect(back, {axis, shapeTop}, s, ekBack);
        const double out = y + n.Height;
        const double side = shapeTop + n.H / 2;
        const double sideX = kind == shDecision ? axis + n.W / 2 : axis + n.W / 2;
        // The loop's exit leaves from the shape's right corner at mid height, runs out to the
        // right edge, down to the block's bottom and back to the axis.
        return {{{{sideX, side}, {rightX, side}, {rightX, out}, {axis, out}}, s, {}}};
    }
};

// --- structogram -----------------------------------------------------------------------------

struct TBlockNode {
    const TCheckedCommand *C = nullptr;
    int Index = 0;
    std::vector<std::string> Text;
    // ThenNatural and ElseNatural are the narrowest widths of an if's two columns.
    double Natural = 0; // the narrowest width it fits in
    double ThenNatural = 0, ElseNatural = 0;
    std::vector<TBlockNode> Body, Else;
};

class TBlockLayout {
public:
    TBlockLayout(const TCheckedAlgorithm &a, TDrawing &d) : A(a), D(d) {}

    void Run() {
        int index = 0;
        std::vector<TBlockNode> top = Measure(A.Commands, index);
        const double margin = 12;
        // The whole drawing gets one width, at least 200, and every block is stretched to the
        // width its parent hands it.
        const double width = std::max(SequenceNatural(top), 200.0);
        const double h = PlaceSequence(top, margin, margin, width, 0);
        D.Width = width + 2 * margin;
        // An empty algorithm still gets the height of one empty row.
        D.Height = std::max(h, EmptyHeight()) + 2 * margin;
    }

private:
    const TCheckedAlgorithm &A;
    TDrawing &D;

    static double EmptyHeight() { return DrawLineHeight + 2 * PadY; }

    static double SequenceNatural(const std::vector<TBlockNode> &nodes) {
        double w = 0;
        for (const TBlockNode &n : nodes)
            w = std::max(w, n.Natural);
        return w;
    }

    std::vector<TBlockNode> Measure(const std::vector<TCheckedCommand> &commands, int &index) {
        std::vector<TBlockNode> nodes;
        nodes.reserve(commands.size());
        for (const TCheckedCommand &c : commands)
            nodes.push_back(MeasureOne(c, index));
        return nodes;
    }

    // The height of a branch's header for its text: the text must stand inside the triangle
    // between the two diagonals, which narrows downwards.
    static double BranchHeader(double textHeight) { return 2.5 * (PadY + textHeight); }

    TBlockNode MeasureOne(const TCheckedCommand &c, int &index) {
        TBlockNode n;
        n.C = &c;
        n.Index = index++;
        const bool branch = c.Kind == ckdIf;
        // An if block shows only its condition, without the keyword, because its header holds the
        // then and else labels.
        n.Text =
            WrapText(branch ? c.Condition : CommandShapeText(A, c), branch ? MaxDecisionChars : MaxChars);
        const double tw = TextWidth(n.Text);
        n.Natural = tw + 2 * PadX;
        n.Body = Measure(c.Body, index);
        n.Else = Measure(c.Else, index);
        if (branch) {
            // A column must fit its body, MinColumn and its own label.
            n.ThenNatural =
                std::max({SequenceNatural(n.Body), MinColumn, TextWidth({Keyword(A, wkThen)}) + 2 * PadX});
            n.ElseNatural =
                std::max({SequenceNatural(n.Else), MinColumn, TextWidth({Keyword(A, wkElse)}) + 2 * PadX});
            // The text's lowest line sits 1 / 2.5 of the way down, where the triangle is
            // 3 / 5 of the width wide.
            n.Natural = std::max((tw + 2 * PadX) * 5 / 3, n.ThenNatural + n.ElseNatural);
        } else if (c.Kind == ckdFor || c.Kind == ckdWhile) {
            // A loop's body is indented by Indent, so the loop needs that much more than its body
            // or MinColumn.
            n.Natural = std::max(n.Natural, Indent + std::max(SequenceNatural(n.Body), MinColumn));
        }
        return n;
    }

    double PlaceSequence(const std::vector<TBlockNode> &nodes, double x, double y, double w, int depth) {
        const double top = y;
        for (const TBlockNode &n : nodes)
            y += PlaceOne(n, x, y, w, depth);
        return y - top;
    }

    int AddShape(TShapeKind kind, const TBlockNode &n, TDrawRect box, TDrawRect textBox, TLabelAnchor align,
                 int depth) {
        TShape s;
        s.Kind = kind;
        s.Box = box;
        s.Text = n.Text;
        s.TextBox = textBox;
        s.TextAlign = align;
        s.Command = n.Index;
        s.Line = n.C->Line;
        s.Column = n.C->Column;
        s.Depth = depth;
        D.Shapes.push_back(std::move(s));
        return static_cast<int>(D.Shapes.size()) - 1;
    }

    double PlaceOne(const TBlockNode &n, double x, double y, double w, int depth) {
        const double th = TextHeight(n.Text);
        switch (n.C->Kind) {
        case ckdIf: {
            const double header = BranchHeader(th);
            // Any spare width is split evenly between the columns. For example, w 300 with natural
            // widths 80 and 100 gives extra 120 and split 140.
            const double extra = w - n.ThenNatural - n.ElseNatural;
            const double split = n.ThenNatural + extra / 2;
            // The shape is added before its branches, so parents come before children in D.Shapes;
            // its height is filled in once they are placed.
            const int s = AddShape(shBranch, n, {x, y, w, 0}, {}, laMiddle, depth);
            const double y1 = PadY + th; // the text's bottom, from the top
            // from and to are where the two diagonals cross the text's bottom line. With y1 /
            // header at 0.4, as BranchHeader makes it, the example above gives 56 and 236.
            const double from = split * y1 / header, to = w - (w - split) * y1 / header;
            D.Shapes[s].TextBox = {x + from, y + PadY, to - from, th};
            D.Shapes[s].HeaderHeight = header;
            D.Shapes[s].Split = x + split;
            D.Labels.push_back({Keyword(A, wkThen), {x + 4, y + header - 5}, laStart});
            D.Labels.push_back({Keyword(A, wkElse), {x + w - 4, y + header - 5}, laEnd});
            const double a = PlaceSequence(n.Body, x, y + header, split, depth + 1);
            const double b = PlaceSequence(n.Else, x + split, y + header, w - split, depth + 1);
            // An empty branch still gets one empty row below the header.
            const double h = header + std::max({a, b, EmptyHeight()});
            D.Shapes[s].Box.H = h;
            return h;
        }
        case ckdFor:
        case ckdWhile: {
            const double header = th + 2 * PadY;
            const int s =
                AddShape(shLoop, n, {x, y, w, 0}, {x + PadX, y + PadY, w - 2 * PadX, th}, laStart, depth);
            D.Shapes[s].HeaderHeight = header;
            const double body = PlaceSequence(n.Body, x + Indent, y + header, w - Indent, depth + 1);
            const double h = header + std::max(body, EmptyHeight());
            D.Shapes[s].Box.H = h;
            return h;
        }
        default: {
            const double h = th + 2 * PadY;
            AddShape(shStatement, n, {x, y, w, h}, {x + PadX, y + PadY, w - 2 * PadX, th}, laStart, depth);
            return h;
        }
        }
    }
};

const char *KindName(TShapeKind kind) {
    switch (kind) {
    case shTerminal:
        return "terminal";
    case shProcess:
        return "process";
    case shInputOutput:
        return "io";
    case shDecision:
        return "decision";
    case shLoopLimit:
        return "loop";
    case shStatement:
        return "statement";
    case shBranch:
        return "branch";
    case shLoop:
        return "loop";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

std::string Joined(const std::vector<std::string> &lines, const char *separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? separator : "") + lines[i];
    return out;
}

} // namespace

// Breaks the text at spaces into lines of at most width characters. For example, width 5 turns "ab
// abcdefghij c" into "ab", "abcde", "fghij", "c". A width of zero counts as one, and an empty text
// gives one empty line.
std::vector<std::string> WrapText(const std::string &text, size_t width) {
    std::vector<std::string> lines;
    width = std::max<size_t>(width, 1);
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(i, end - i);
        // Skips the single space that ended the word; past the last word this steps beyond the
        // end, which ends the loop.
        i = end + 1;
        while (word.size() > width) { // a word longer than a line is cut
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (line.empty())
            line = word;
        else if (line.size() + 1 + word.size() <= width)
            line += ' ' + word;
        else {
            lines.push_back(line);
            line = word;
        }
    }
    // Keeps the last unfinished line, and returns one empty line rather than none for an empty
    // text.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

std::string CommandShapeText(const TCheckedAlgorithm &a, const TCheckedCommand &c) {
    const auto element = [](const TCheckedCommand &c) {
        // A target stays bare unless it has coordinates or the command is an element assignment.
        return c.Coordinates.empty() && c.Kind != ckdAssignElement ? c.Target
                                                                   : c.Target + "[" + c.Coordinates + "]";
    };
    const auto call = [&](TWordKind word) {
        // Any opening bracket other than '[' is closed with ')'.
        const char close = c.Bracket == '[' ? ']' : ')';
        return Keyword(a, word) + c.Bracket + c.Arguments + close;
    };
    switch (c.Kind) {
    case ckdIf:
        return Keyword(a, wkIf) + " " + c.Condition;
    case ckdWhile:
        return Keyword(a, wkWhile) + " " + c.Condition;
    case ckdFor:
        return Keyword(a, wkFor) + " " + c.Counter + " " + Keyword(a, wkOd) + " " + c.FirstBound + " " +
               Keyword(a, wkTo) + " " + c.LastBound;
    case ckdRead:
        return Keyword(a, wkRead) + "(" + element(c) + ")";
    case ckdWrite:
        return call(wkWrite);
    case ckdSleep:
        return call(wkSleep);
    case ckdAssign:
    case ckdAssignElement:
        return element(c) + " := " + c.Expression;
    }
    // Reached only for a command kind not listed above.
    return {};
}

TDrawing LayOutDrawing(const TCheckedAlgorithm &algorithm, TDrawingKind kind) {
    TDrawing d;
    d.Kind = kind;
    // Every kind other than dkFlowchart gets the structogram.
    if (kind == dkFlowchart)
        TFlowLayout(algorithm, d).Run();
    else
        TBlockLayout(algorithm, d).Run();
    return d;
}

int TDrawing::ShapeAt(double x, double y) const {
    // Scans from the last shape back, so when boxes nest, as in a structogram, the innermost
    // (added later) wins.
    for (size_t i = Shapes.size(); i-- > 0;)
        if (Shapes[i].Box.Contains(x, y))
            return static_cast<int>(i);
    return -1;
}

int TDrawing::ShapeOf(int line, int column) const {
    int first = -1;
    for (size_t i = 0; i < Shapes.size(); ++i) {
        if (Shapes[i].Line != line)
            continue;
        // A column of 0 takes the first shape on the line; otherwise, with no exact column, the
        // first shape on the line is the answer, and -1 when the line has none.
        if (column == 0 || Shapes[i].Column == column)
            return static_cast<int>(i);
        if (first < 0)
            first = static_cast<int>(i);
    }
    return first;
}

std::string DescribeDrawing(const TDrawing &d) {
    std::ostringstream out;
    out << (d.Kind == dkFlowchart ? "flowchart" : "structogram") << "\n";
    for (size_t i = 0; i < d.Shapes.size(); ++i) {
        const TShape &s = d.Shapes[i];
        // Each depth level indents by two spaces, and wrapped lines are joined with " / ".
        out << std::string(2 * static_cast<size_t>(s.Depth), ' ') << i << " " << KindName(s.Kind) << " \""
            << Joined(s.Text, " / ") << "\"";
        // Shapes with no line, such as the flowchart terminals, show no position.
        if (s.Line)
            out << " @" << s.Line << ":" << s.Column;
        out << "\n";
    }
    for (const TEdge &e : d.Edges) {
        out << e.From << " -> " << e.To;
        if (!e.Label.empty())
            out << " [" << e.Label << "]";
        if (e.Kind == ekBack)
            out << " back";
        out << "\n";
    }
    // Labels appear in the description only for structograms.
    for (const TDrawLabel &l : d.Labels)
        if (d.Kind == dkStructogram)
            out << "label \"" << l.Text << "\"\n";
    return out.str();
}

std::vector<TDrawPoint> ShapeOutline(const TShape &s) {
    const TDrawRect &b = s.Box;
    const double r = b.X + b.W, bottom = b.Y + b.H, midY = b.Y + b.H / 2;
    switch (s.Kind) {
    case shTerminal:
        // A terminal has no corner list here; its rounded ends are drawn another way.
        return {};
    case shDecision:
        // The diamond's corners, clockwise from the top centre.
        return {{b.X + b.W / 2, b.Y}, {r, midY}, {b.X + b.W / 2, bottom}, {b.X, midY}};
    case shInputOutput:
        return {{b.X + Slant, b.Y}, {r, b.Y}, {r - Slant, bottom}, {b.X, bottom}};
    case shLoopLimit:
        return {{b.X + HexPoint, b.Y},  {r - HexPoint, b.Y},      {r, midY},
                {r - HexPoint, bottom}, {b.X + HexPoint, bottom}, {b.X, midY}};
    default:
        return {{b.X, b.Y}, {r, b.Y}, {r, bottom}, {b.X, bottom}};
    }
}

std::vector<std::pair<TDrawPoint, TDrawPoint>> ShapeInnerLines(const TShape &s) {
    const TDrawRect &b = s.Box;
    const double header = b.Y + s.HeaderHeight, bottom = b.Y + b.H;
    // A branch shows its two diagonals from the top corners down to the split point at the
    // header's bottom, the header's bottom line, and the divider between the columns below it.
    if (s.Kind == shBranch)
        return {{{b.X, b.Y}, {s.Split, header}},
                {{b.X + b.W, b.Y}, {s.Split, header}},
                {{b.X, header}, {b.X + b.W, header}},
                {{s.Split, header}, {s.Split, bottom}}};
    // A loop shows the header's bottom line from the indent rightwards and the indent's vertical
    // line down to the bottom.
    if (s.Kind == shLoop)
        return {{{b.X + Indent, header}, {b.X + b.W, header}},
                {{b.X + Indent, header}, {b.X + Indent, bottom}}};
    return {};
}

TDrawPoint TextLinePoint(const TShape &s, size_t line) {
    const double lines = static_cast<double>(std::max<size_t>(s.Text.size(), 1));
    // The block of lines is centred vertically in TextBox.
    const double top = s.TextBox.Y + (s.TextBox.H - lines * DrawLineHeight) / 2;
    // A baseline lies three quarters of a line height below the top of its line.
    const double baseline = top + static_cast<double>(line) * DrawLineHeight + DrawLineHeight * 0.75;
    switch (s.TextAlign) {
    case laStart:
        return {s.TextBox.X, baseline};
    case laEnd:
        return {s.TextBox.X + s.TextBox.W, baseline};
    default:
        return {s.TextBox.X + s.TextBox.W / 2, baseline};
    }
}
