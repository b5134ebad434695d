// velmora-cli draw: the SVG read back as XML, its shapes and texts compared with the drawing
// the core lays out for the same checked algorithm, and what a failed check or a bad
// command line gives.

#include <gtest/gtest.h>

#include <map>

#include "cli_TestRun.h"
#include "vlm_Algorithm.h"
#include "vlm_CheckedCommands.h"
#include "vlm_Drawing.h"
#include "vlm_Encoding.h"
#include "vlm_Utils.h"

using namespace clitest;

namespace {

// Just enough XML for what the writer makes: elements, attributes in double quotes, text,
// the five entities. Fails the test on anything unbalanced.
struct TElement {
    // Name stays empty for the root that ParseXml returns, which only holds the top-level elements
    // as its children.
    std::string Name;
    std::map<std::string, std::string> Attributes;
    // All character data directly inside the element, joined together, including pieces that lie
    // between or after its children.
    std::string Text;
    std::vector<TElement> Children;
};

// Decodes entities left to right. Each '&' is looked up by the name before the next ';', so
// "a&lt;b" becomes "a<b". An unknown name or a missing ';' fails the test and returns only what
// was decoded up to there.
std::string Unescaped(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(';', i);
        const std::string entity = text.substr(i + 1, end - i - 1);
        // "#39" is the only numeric reference accepted, and it maps to the same apostrophe as
        // "apos".
        static const std::map<std::string, char> entities{{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                          {"quot", '"'}, {"apos", '\''}, {"#39", '\''}};
        const auto found = entities.find(entity);
        if (end == std::string::npos || found == entities.end()) {
            ADD_FAILURE() << "bad entity at " << text.substr(i, 10);
            return out;
        }
        out += found->second;
        // Setting i to the ';' lets the loop's ++i resume just after the entity.
        i = end;
    }
    return out;
}

// Keeps a stack of open elements, starting with the nameless root. Text before each tag goes to
// the innermost open element. An opening tag adds a child there and, unless it ends in '/',
// becomes the new innermost element. Text after the last tag is dropped.
TElement ParseXml(const std::string &xml) {
    TElement root;
    // Each pointer aims into its parent's Children. Children are only ever added to the innermost
    // element, so the vector holding an open element never grows while that element is open.
    std::vector<TElement *> open{&root};
    size_t i = 0;
    while (i < xml.size()) {
        const size_t lt = xml.find('<', i);
        if (lt == std::string::npos)
            break;
        open.back()->Text += Unescaped(xml.substr(i, lt - i));
        const size_t gt = xml.find('>', lt);
        if (gt == std::string::npos) {
            ADD_FAILURE() << "unclosed tag";
            break;
        }
        std::string tag = xml.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        // Covers the "<?xml ...?>" declaration, which has no closing tag.
        if (tag[0] == '?')
            continue;
        if (tag[0] == '/') {
            // A size below 2 means only the root is open, so a stray closing tag cannot pop the
            // root itself.
            if (open.size() < 2 || open.back()->Name != tag.substr(1))
                ADD_FAILURE() << "unbalanced </" << tag.substr(1) << ">";
            else
                open.pop_back();
            continue;
        }
        const bool empty = tag.back() == '/';
        if (empty)
            tag.pop_back();
        TElement e;
        // Attributes are read as name="value" pairs after the first space. For ` x="1"
        // y="a&amp;b"` this gives x=1 and y=a&b, with leading spaces trimmed from each name.
        size_t p = tag.find(' ');
        e.Name = tag.substr(0, p);
        while (p != std::string::npos && p < tag.size()) {
            const size_t eq = tag.find("=\"", p);
            if (eq == std::string::npos)
                break;
            const size_t close = tag.find('"', eq + 2);
            std::string name = tag.substr(p, eq - p);
            name.erase(0, name.find_first_not_of(' '));
            e.Attributes[name] = Unescaped(tag.substr(eq + 2, close - eq - 2));
            p = close + 1;
        }
        open.back()->Children.push_back(std::move(e));
        if (!empty)
            open.push_back(&open.back()->Children.back());
    }
    // A balanced document leaves only the root on the stack.
    EXPECT_EQ(open.size(), 1u) << "elements left open";
    return root;
}

// Gathers matches depth first in document order, so the result follows the order in which the SVG
// was written. A "g" counts only if it carries a class, which skips unclassed wrapper groups.
void Collect(const TElement &e, const std::string &name, std::vector<const TElement *> &into) {
    if (e.Name == name && (name != "g" || e.Attributes.count("class")))
        into.push_back(&e);
    for (const TElement &c : e.Children)
        Collect(c, name, into);
}

// Rebuilds in-process the drawing the CLI should produce from the same file. The file is converted
// to core form and split on CRLF, so "a\r\nb\r\n" becomes {"a", "b", ""}. The pseudo vocabulary is
// used unless the name contains "_code". If the check yields no commands, the result is an empty
// drawing.
TDrawing Expected(const std::string &file, TDrawingKind kind) {
    TAlgorithm a;
    const std::string core = DocumentToCore(ReadFile(file));
    TArrayOfString lines;
    for (size_t start = 0;;) {
        const size_t end = core.find("\r\n", start);
        lines.push_back(core.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    a.Algoritmus = lines;
    a.KeyWords().PseudoMode = file.find("_code") == std::string::npos;
    a.SetMode(mdControl);
    a.Execute();
    return a.CheckedCommands() ? LayOutDrawing(*a.CheckedCommands(), kind) : TDrawing{};
}

class CliDraw : public testing::Test {
protected:
    TScratch Scratch;
};

TEST_F(CliDraw, SvgHoldsEveryShapeWithItsTextsAsText) {
    for (const char *name : {"bubble_sort_code.vlm", "soucin_matic.vlm"})
        for (TDrawingKind kind : {dkFlowchart, dkStructogram}) {
            SCOPED_TRACE(std::string(name) + (kind == dkFlowchart ? " flowchart" : " structogram"));
            const std::string file = std::string(VELMORA_SOURCE_DIR) + "/examples/" + name;
            const std::string out = (Scratch.Dir() / "out.svg").string();
            const TCliResult r =
                RunCli({"draw", kind == dkFlowchart ? "--flowchart" : "--structogram", file, "-o", out});
            ASSERT_EQ(r.Status, 0) << r.Err;
            EXPECT_EQ(r.Out, "");
            const TElement svg = ParseXml(ReadFile(out));
            const TDrawing expected = Expected(file, kind);
            ASSERT_FALSE(expected.Shapes.empty());
            std::vector<const TElement *> shapes, edges;
            Collect(svg, "g", shapes);
            // Drops any classed groups that come before the first "shape" group. The groups left
            // must then match the expected shapes one for one and in order.
            shapes.erase(shapes.begin(), std::find_if(shapes.begin(), shapes.end(), [](const TElement *g) {
                             return g->Attributes.at("class") == "shape";
                         }));
            ASSERT_EQ(shapes.size(), expected.Shapes.size());
            for (size_t i = 0; i < shapes.size(); ++i) {
                const TShape &s = expected.Shapes[i];
                std::vector<const TElement *> texts;
                Collect(*shapes[i], "text", texts);
                ASSERT_EQ(texts.size(), s.Text.size()) << i;
                for (size_t t = 0; t < texts.size(); ++t)
                    EXPECT_EQ(texts[t]->Text, Cp1250ToUtf8(s.Text[t])) << i;
                // A Line of zero marks a shape with no source position, so its position attributes
                // are not compared.
                if (s.Line) {
                    EXPECT_EQ(shapes[i]->Attributes.at("data-line"), std::to_string(s.Line));
                    EXPECT_EQ(shapes[i]->Attributes.at("data-column"), std::to_string(s.Column));
                }
            }
            Collect(svg, "polyline", edges);
            // Every edge is expected to be drawn as exactly one polyline.
            EXPECT_EQ(edges.size(), expected.Edges.size());
        }
}

// Without -o the SVG goes to stdout. The texts are checked only for presence, not order. "jinak"
// must appear even though the source never writes it, since it comes from the same vocabulary as
// the other keywords.
TEST_F(CliDraw, TextsKeepTheirCharactersAndTheUsersVocabulary) {
    const std::string file = Scratch
                                 .File("a.vlm", "začátek\n"
                                                "  pro i od 1 do 3 opakuj\n"
                                                "    jestliže i < 2 & 'x' pak napiš('Ahoj \"<&>\"', i);\n"
                                                "konec\n")
                                 .string();
    const TCliResult r = RunCli({"draw", file});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const TElement svg = ParseXml(r.Out);
    std::vector<const TElement *> texts;
    Collect(svg, "text", texts);
    std::vector<std::string> seen;
    for (const TElement *t : texts)
        seen.push_back(t->Text);
    for (const char *expected : {"začátek", "pro i od 1 do 3", "jestliže i < 2 & 'x'",
                                 "napiš('Ahoj \"<&>\"', i)", "opakuj", "pak", "jinak", "konec"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
}

TEST_F(CliDraw, FailedCheckWritesNoPictureAndKeepsTheOldOne) {
    const std::string file = Scratch.File("bad.vlm", "begin\n  x := ;\nend\n").string();
    const std::string out = Scratch.File("old.svg", "old").string();
    const TCliResult r = RunCli({"draw", "--structogram", file, "-o", out});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("bad.vlm:2:"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadFile(out), "old");
    // No partly written ".part" file may remain beside the untouched output.
    EXPECT_FALSE(fs::exists(out + ".part"));
}

// Each bad command line, including an unreadable input or an unwritable output, must give status 2
// rather than the check's 1.
TEST_F(CliDraw, UsageErrors) {
    const std::string file = Scratch.File("a.vlm", "begin end").string();
    EXPECT_EQ(RunCli({"draw"}).Status, 2);
    EXPECT_EQ(RunCli({"draw", file, "-o"}).Status, 2);
    EXPECT_EQ(RunCli({"draw", "--trace", file}).Status, 2);
    EXPECT_EQ(RunCli({"draw", (Scratch.Dir() / "missing.vlm").string()}).Status, 2);
    const TCliResult unwritable = RunCli({"draw", file, "-o", (Scratch.Dir() / "no/such/dir.svg").string()});
    EXPECT_EQ(unwritable.Status, 2);
    EXPECT_NE(unwritable.Err.find("cannot write"), std::string::npos);
}

} // namespace
