// The drawing of an algorithm's shape: the tree the check leaves behind, the flowchart and
// structogram made of it (compared with short golden descriptions), and the layout's promises
// (no overlaps, nesting kept, texts wrapped inside their shapes) on deep nesting.

#include <gtest/gtest.h>

#include "algorithm_harness.h"
#include "vlm_CheckedCommands.h"
#include "vlm_Drawing.h"

namespace {

// Checked maps voPseudo to PseudoMode true and voCode to false, so this enum only picks which
// keyword set the check reads.
enum TVocabulary { voPseudo, voCode };

// Runs a control-mode check over a UTF-8 source and returns the tree the check leaves. A test
// passes host to set keywords first, such as a user word for write, or to reuse one algorithm
// across several checks. Without a host, a local algorithm is used. The tests treat a null result
// as a failed check.
std::shared_ptr<const TCheckedAlgorithm> Checked(const std::string &utf8, TVocabulary vocabulary = voPseudo,
                                                 TAlgorithm *host = nullptr) {
    TAlgorithm own;
    TAlgorithm &a = host ? *host : own;
    // The vocabulary, the source and the mode are all set before Execute, the call that runs the
    // check whose result CheckedCommands returns.
    a.KeyWords().PseudoMode = vocabulary == voPseudo;
    a.Algoritmus = SourceLines(utf8);
    a.SetMode(mdControl);
    a.Execute();
    return a.CheckedCommands();
}

// Lays the tree out, renders the layout as text and converts that text from Windows-1250 to UTF-8,
// so it can be compared with the UTF-8 golden strings in this file.
std::string Describe(const TCheckedAlgorithm &checked, TDrawingKind kind) {
    return Cp1250ToUtf8(DescribeDrawing(LayOutDrawing(checked, kind)));
}

// One of every command kind, in the pseudocode vocabulary with a word of the user's own.
const char *EveryKind = "začátek\n"
                        "  čti(n);\n"
                        "  čti(a[1, 2]);\n"
                        "  x := n   *\n   2;\n"
                        "  b[x, 1] := 'a, b';\n"
                        "  jestliže x > 1 pak vypiš('velké', x) jinak vypiš['malé'];\n"
                        "  jestliže x = 0 pak čekej(10);\n"
                        "  pro i od 1 do n opakuj s := s + i;\n"
                        "  dokud s > 0 opakuj\n"
                        "  začátek\n"
                        "    s := s - 1;\n"
                        "  konec;\n"
                        "konec\n";

// The top level holds eight commands: two reads, two assignments, two decisions, a for loop and a
// while loop. Commands[4] is the first decision, whose else part writes vypiš with square
// brackets. Commands[5] is the second decision, which has no else.
TEST(CheckedCommands, HoldEveryKindAsWrittenWithTheCheckedVocabulary) {
    TAlgorithm a;
    // Registers the user's own write word on the host, so that vypiš is read as output and
    // Word(wkWrite) later returns that word from the checked tree.
    a.KeyWords().Setskw(wkWrite, W("vypiš"));
    const auto checked = Checked(EveryKind, voPseudo, &a);
    ASSERT_TRUE(checked);
    ASSERT_EQ(checked->Commands.size(), 8u);
    EXPECT_EQ(checked->Commands[2].Expression, "n * 2"); // the line break as one blank
    EXPECT_EQ(checked->Commands[2].Line, 4);
    EXPECT_EQ(checked->Commands[3].Coordinates, "x, 1");
    EXPECT_EQ(checked->Commands[4].Else.size(), 1u);
    // The else branch was written vypiš['malé'], and Bracket records the opening bracket used.
    EXPECT_EQ(checked->Commands[4].Else[0].Bracket, '[');
    EXPECT_FALSE(checked->Commands[5].HasElse);
    EXPECT_EQ(checked->Word(wkWrite), W("vypiš"));
}

// One algorithm checks three sources in turn. The first check succeeds. The second has no
// right-hand side and yields no tree. The empty code-vocabulary block yields a tree with no
// commands, whose flowchart is only the two terminals joined by one edge.
TEST(CheckedCommands, GoneAfterAFailedCheckAndEmptyForAnEmptyBlock) {
    TAlgorithm a;
    ASSERT_TRUE(Checked("začátek x := 1; konec", voPseudo, &a));
    EXPECT_FALSE(Checked("začátek x := ; konec", voPseudo, &a));
    const auto empty = Checked("begin end", voCode, &a);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Commands.empty());
    EXPECT_EQ(Describe(*empty, dkFlowchart), "flowchart\n0 terminal \"begin\"\n1 terminal \"end\"\n0 -> 1\n");
}

// Each shape line gives its index, kind, text and @line:column. Indentation marks shapes nested in
// a decision or loop. Edges read "from -> to", with the branch word in brackets and "back" for a
// return to a loop. The "pro" loop is drawn as a loop shape, but the "dokud" loop as a decision.
// The decision without else sends its "jinak" edge, 8 -> 10, straight to the next shape.
TEST(Drawing, FlowchartOfEveryKind) {
    TAlgorithm a;
    a.KeyWords().Setskw(wkWrite, W("vypiš"));
    const auto checked = Checked(EveryKind, voPseudo, &a);
    ASSERT_TRUE(checked);
    EXPECT_EQ(Describe(*checked, dkFlowchart), R"golden(flowchart
0 terminal "začátek"
1 io "čti(n)" @2:3
2 io "čti(a[1, 2])" @3:3
3 process "x := n * 2" @4:3
4 process "b[x, 1] := 'a, b'" @6:3
5 decision "jestliže x > 1" @7:3
  6 io "vypiš('velké', x)" @7:22
  7 io "vypiš['malé']" @7:46
8 decision "jestliže x = 0" @8:3
  9 process "čekej(10)" @8:22
10 loop "pro i od 1 do n" @9:3
  11 process "s := s + i" @9:26
12 decision "dokud s > 0" @10:3
  13 process "s := s - 1" @12:5
14 terminal "konec"
0 -> 1
1 -> 2
2 -> 3
3 -> 4
4 -> 5
5 -> 6 [pak]
5 -> 7 [jinak]
6 -> 8
7 -> 8
8 -> 9 [pak]
9 -> 10
8 -> 10 [jinak]
10 -> 11 [opakuj]
11 -> 10 back
10 -> 12
12 -> 13 [opakuj]
13 -> 12 back
12 -> 14
)golden");
}

// A structogram has no terminals, so numbering starts at the first command. Branch texts show only
// the condition, without the keyword, while loops keep theirs. The four labels, a then and an else
// word for each of the two branches, follow all the shapes.
TEST(Drawing, StructogramOfEveryKind) {
    TAlgorithm a;
    a.KeyWords().Setskw(wkWrite, W("vypiš"));
    const auto checked = Checked(EveryKind, voPseudo, &a);
    ASSERT_TRUE(checked);
    EXPECT_EQ(Describe(*checked, dkStructogram), R"golden(structogram
0 statement "čti(n)" @2:3
1 statement "čti(a[1, 2])" @3:3
2 statement "x := n * 2" @4:3
3 statement "b[x, 1] := 'a, b'" @6:3
4 branch "x > 1" @7:3
  5 statement "vypiš('velké', x)" @7:22
  6 statement "vypiš['malé']" @7:46
7 branch "x = 0" @8:3
  8 statement "čekej(10)" @8:22
9 loop "pro i od 1 do n" @9:3
  10 statement "s := s + i" @9:26
11 loop "dokud s > 0" @10:3
  12 statement "s := s - 1" @12:5
label "pak"
label "jinak"
label "pak"
label "jinak"
)golden");
}

TEST(Drawing, CodeVocabularyNestedLoops) {
    const auto checked = Checked("begin\n"
                                 "  for i := 1 to n - 1 do\n"
                                 "    for j := 1 to n - i do\n"
                                 "      if a[j] > a[j + 1] then\n"
                                 "      begin\n"
                                 "        t := a[j]; a[j] := a[j + 1]; a[j + 1] := t;\n"
                                 "      end;\n"
                                 "  write('done')\n"
                                 "end",
                                 voCode);
    ASSERT_TRUE(checked);
    EXPECT_EQ(Describe(*checked, dkFlowchart), R"golden(flowchart
0 terminal "begin"
1 loop "for i := 1 to n - 1" @2:3
  2 loop "for j := 1 to n - i" @3:5
    3 decision "if a[j] > a[j + 1]" @4:7
      4 process "t := a[j]" @6:9
      5 process "a[j] := a[j + 1]" @6:20
      6 process "a[j + 1] := t" @6:38
7 io "write('done')" @8:3
8 terminal "end"
0 -> 1
1 -> 2 [do]
2 -> 3 [do]
3 -> 4 [then]
4 -> 5
5 -> 6
6 -> 2 back
3 -> 2 [else] back
2 -> 1 back
1 -> 7
7 -> 8
)golden");
    // With only one branch in the source, the structogram ends with a single then/else label pair.
    EXPECT_EQ(Describe(*checked, dkStructogram), R"golden(structogram
0 loop "for i := 1 to n - 1" @2:3
  1 loop "for j := 1 to n - i" @3:5
    2 branch "a[j] > a[j + 1]" @4:7
      3 statement "t := a[j]" @6:9
      4 statement "a[j] := a[j + 1]" @6:20
      5 statement "a[j + 1] := t" @6:38
6 statement "write('done')" @8:3
label "then"
label "else"
)golden");
}

// Loops and decisions nested `depth` deep, each level with a command before and after its
// inner level and a long expression, so every kind of edge and column has neighbours.
std::string Deep(int depth) {
    std::string text = "begin\n";
    for (int i = 0; i < depth; ++i) {
        // Each level gets its own variable name, v0, v1 and so on, so no two levels share an
        // expression text.
        const std::string v = "v" + std::to_string(i);
        text += v + " := " + v + " + the_first_long_name_of_all * the_second_long_name_of_all - 1;\n";
        // The level kind cycles with i % 3: a for loop, a while loop, then an if whose then part
        // writes v and whose else block stays open. Deeper levels therefore go inside that else
        // block. With depth 24 there are eight levels of each kind.
        if (i % 3 == 0)
            text += "for " + v + " := 1 to 2 do begin\n";
        else if (i % 3 == 1)
            text += "while " + v + " < 3 do begin\n";
        else
            text += "if " + v + " > 1 then begin write(" + v + ") end else begin\n";
    }
    text += "write('centre');\n";
    // The loop counts i down from depth - 1 to 0, so it closes the innermost level first, and each
    // close is followed by read(ri).
    for (int i = depth; i-- > 0;)
        text += "end;\nread(r" + std::to_string(i) + ");\n";
    return text + "end\n";
}

// Each side is allowed 1e-6 of slack, so rounding in the layout's double coordinates does not fail
// a shape that touches its container's edge. For example, inner X 9.9999999 against outer X 10
// still passes.
bool Inside(const TDrawRect &inner, const TDrawRect &outer) {
    const double e = 1e-6;
    return inner.X >= outer.X - e && inner.Y >= outer.Y - e && inner.X + inner.W <= outer.X + outer.W + e &&
           inner.Y + inner.H <= outer.Y + outer.H + e;
}

// Both drawings of Deep(24) are checked. Every shape lies within the drawing, and every text fits
// its text box: line length × DrawCharWidth must not exceed the box width, and line count ×
// DrawLineHeight must not exceed its height. Flowchart shapes must not overlap any earlier shape.
// Structogram shapes must nest inside their parents.
TEST(DrawingLayout, DeepNestingNeverOverlapsAndKeepsTextsInside) {
    const auto checked = Checked(Deep(24), voCode);
    ASSERT_TRUE(checked);
    for (TDrawingKind kind : {dkFlowchart, dkStructogram}) {
        SCOPED_TRACE(kind == dkFlowchart ? "flowchart" : "structogram");
        const TDrawing d = LayOutDrawing(*checked, kind);
        // Each level adds at least its assignment, its loop or branch, and its read, so there are
        // more than 24 × 3 shapes.
        ASSERT_GT(d.Shapes.size(), 24u * 3);
        const TDrawRect all{0, 0, d.Width, d.Height};
        std::vector<int> parents; // structogram: the blocks that hold the shape, outermost first
        for (size_t i = 0; i < d.Shapes.size(); ++i) {
            const TShape &s = d.Shapes[i];
            EXPECT_TRUE(Inside(s.Box, all)) << i;
            for (const std::string &line : s.Text) // every line fits the room the shape gives it
                EXPECT_LE(static_cast<double>(line.size()) * DrawCharWidth, s.TextBox.W + 1e-6)
                    << i << " " << line;
            EXPECT_LE(static_cast<double>(s.Text.size()) * DrawLineHeight, s.TextBox.H + 1e-6) << i;
            EXPECT_TRUE(Inside(s.TextBox, s.Box)) << i;
            if (kind == dkFlowchart) {
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(s.Box.Overlaps(d.Shapes[j].Box)) << i << " overlaps " << j;
            } else {
                // Depth is the number of blocks holding a shape, and shapes come outermost first.
                // Trimming to Depth drops blocks already closed, and the assertion then needs
                // exactly Depth blocks left. Example: after shapes at depths 0, 1 and 2 the stack
                // holds three entries; a next shape at depth 1 trims it to one; a shape at depth 3
                // straight after that fails, because only two entries remain.
                parents.resize(std::min<size_t>(parents.size(), s.Depth));
                ASSERT_EQ(parents.size(), static_cast<size_t>(s.Depth)) << i;
                if (!parents.empty())
                    EXPECT_TRUE(Inside(s.Box, d.Shapes[parents.back()].Box)) << i;
                for (size_t j = 0; j < i; ++j) // a block overlaps only the blocks that hold it
                    if (s.Box.Overlaps(d.Shapes[j].Box))
                        EXPECT_NE(std::find(parents.begin(), parents.end(), static_cast<int>(j)),
                                  parents.end())
                            << i << " overlaps " << j;
                // Every shape is pushed, since any of them might hold the next one; a following
                // shape at the same depth trims it off again.
                parents.push_back(static_cast<int>(i));
            }
        }
        // Every edge runs in straight pieces across and down, and a flow edge enters its target
        // from above.
        for (const TEdge &e : d.Edges) {
            // An edge needs at least a start and an end point; each pair of neighbouring points
            // must share X or Y.
            ASSERT_GE(e.Points.size(), 2u);
            for (size_t p = 1; p < e.Points.size(); ++p)
                EXPECT_TRUE(e.Points[p].X == e.Points[p - 1].X || e.Points[p].Y == e.Points[p - 1].Y);
            const TShape &to = d.Shapes[e.To];
            // The check of the last point against the target's top edge is applied to each edge in
            // d.Edges.
            EXPECT_DOUBLE_EQ(e.Points.back().Y, to.Box.Y);
        }
    }
}

// For each shape with a source position, ShapeOf(line, column) and ShapeAt at the centre of its
// text box must both return that shape's index. A point off the drawing, or a line past the end of
// the source, gives -1.
TEST(DrawingLayout, ShapesAreFoundByPointAndByLine) {
    const auto checked = Checked(Deep(4), voCode);
    ASSERT_TRUE(checked);
    for (TDrawingKind kind : {dkFlowchart, dkStructogram}) {
        const TDrawing d = LayOutDrawing(*checked, kind);
        for (size_t i = 0; i < d.Shapes.size(); ++i) {
            const TShape &s = d.Shapes[i];
            if (!s.Line)
                continue;
            EXPECT_EQ(d.ShapeOf(s.Line, s.Column), static_cast<int>(i));
            // The middle of its text box is the shape itself, never a block around it.
            EXPECT_EQ(d.ShapeAt(s.TextBox.X + s.TextBox.W / 2, s.TextBox.Y + s.TextBox.H / 2),
                      static_cast<int>(i));
        }
        EXPECT_EQ(d.ShapeAt(-5, -5), -1);
        EXPECT_EQ(d.ShapeOf(999, 0), -1);
    }
}

// WrapText breaks lines at blanks and cuts any word longer than the width. For example,
// "abcdefghij x" at width 4 becomes "abcd", "efgh", then "ij x", which fits exactly in 4. An empty
// text gives one empty line rather than none.
TEST(DrawingLayout, LongWordsAreCutAndShortTextsKeptWhole) {
    EXPECT_EQ(WrapText("a := b + c", 36), std::vector<std::string>{"a := b + c"});
    // "abc def" is exactly 7 characters, so it stays on one line and only "ghi" moves to the next.
    EXPECT_EQ(WrapText("abc def ghi", 7), (std::vector<std::string>{"abc def", "ghi"}));
    EXPECT_EQ(WrapText("abcdefghij x", 4), (std::vector<std::string>{"abcd", "efgh", "ij x"}));
    EXPECT_EQ(WrapText("", 4), std::vector<std::string>{""});
}

} // namespace
