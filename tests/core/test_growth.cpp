// Growth experiments: the description and its faults, the inputs the generators make, the
// counts of a run (the same on both engines, comparisons as counted by hand, watches not
// counted), the fit on synthetic counts, and that every example's experiment grows with n.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "algorithm_harness.h"
#include "vlm_GrowthExperiment.h"
#include "vlm_GrowthFit.h"
#include "vlm_GrowthRun.h"
#include "vlm_StepCounts.h"
#include "vlm_TestCases.h"
#include "vlm_Watches.h"

namespace {

// EXPECT_TRUE rather than ASSERT, so a refused text is reported with its line and message and the
// caller still gets whatever was read.
std::vector<TGrowthExperiment> Read(const std::string &text) {
    std::vector<TGrowthExperiment> experiments;
    TTestFileError error;
    EXPECT_TRUE(ReadGrowthExperiments(text, experiments, error))
        << "line " << error.Line << ": " << error.Message;
    return experiments;
}

// Test cases (===, --- input, --- expected) are mixed with two growth sections. A leading
// backslash keeps a line from opening a section, and the backslash is removed. The sizes line
// accepts commas or blanks. "--- input 3" writes out the lines for size 3 by hand, and "+++
// GROWTH" matches regardless of case and carries no name.
const std::string TwoExperiments = "=== a case\n"
                                   "--- input\n"
                                   "1\n"
                                   "--- expected\n"
                                   "x\n"
                                   "\\+++ not a section\n"
                                   "\n"
                                   "+++ growth reversed\n"
                                   "# a comment\n"
                                   "sizes: 20, 5 10\n"
                                   "input: n, reversed, 0\n"
                                   "seed: 3\n"
                                   "time limit: 2.5 s\n"
                                   "--- input 3\n"
                                   "\\=== three\n"
                                   "\n"
                                   "+++ GROWTH\n"
                                   "--- input 2\n"
                                   "a\n"
                                   "b\n"
                                   "=== another case\n"
                                   "--- expected\n";

// Sizes come out ascending, and the written size 3 is added to the listed 20, 5 and 10. The line
// number is that of the "+++" header. For n = 5 the items "n, reversed, 0" give "5", then 5 down
// to 1, then "0".
TEST(GrowthExperiment, ASectionGivesItsSizesInputsAndSettingsAndTheCasesStayCases) {
    const std::vector<TGrowthExperiment> e = Read(TwoExperiments);
    ASSERT_EQ(2u, e.size());
    EXPECT_EQ("reversed", e[0].Name);
    EXPECT_EQ(8, e[0].Line);
    EXPECT_EQ((std::vector<int>{3, 5, 10, 20}), e[0].Sizes);
    EXPECT_EQ(3u, e[0].Seed);
    EXPECT_EQ(2.5, e[0].TimeLimit);
    EXPECT_EQ((std::vector<std::string>{"5", "5", "4", "3", "2", "1", "0"}), GrowthInput(e[0], 5));
    // A written size takes its own lines, escapes removed, trailing blank lines dropped.
    EXPECT_EQ((std::vector<std::string>{"=== three"}), GrowthInput(e[0], 3));
    EXPECT_EQ("", e[1].Name);
    EXPECT_EQ((std::vector<int>{2}), e[1].Sizes);
    // An empty name returns the first experiment, e[0], not the unnamed e[1]. A name is found
    // regardless of case, and an unknown name gives nullptr.
    EXPECT_EQ(&e[1], FindGrowthExperiment(e, "") + 1);
    EXPECT_EQ(&e[0], FindGrowthExperiment(e, "Reversed"));
    EXPECT_EQ(nullptr, FindGrowthExperiment(e, "sorted"));

    TTestSuite suite;
    TTestFileError error;
    // Read as test cases, the same text still yields both cases. The growth sections do not
    // swallow the "=== another case" after them, and the escaped line becomes an ordinary expected
    // line.
    ASSERT_TRUE(ReadTestCases(TwoExperiments, suite, error)) << error.Line << ": " << error.Message;
    ASSERT_EQ(2u, suite.Cases.size());
    EXPECT_EQ((std::vector<std::string>{"x", "+++ not a section"}), suite.Cases[0].Expected);
    EXPECT_EQ("another case", suite.Cases[1].Name);
}

// "sorted" gives 1..n, "equal" gives n ones, "equal -3" gives n copies of -3, a range gives n
// values inside it, and a bare "random" gives values in 1..1000. A number is written once, so n =
// 4 gives 4·5 + 1 = 21 lines. The same seed repeats the lines exactly, and another seed changes
// them.
TEST(GrowthExperiment, TheGeneratorsMakeTheSameLinesEveryTime) {
    const TGrowthExperiment e =
        Read("+++ growth\nsizes: 4\ninput: sorted, equal, equal -3, random 5..7, random, 42\nseed: 9\n")[0];
    const std::vector<std::string> lines = GrowthInput(e, 4);
    ASSERT_EQ(4u * 5 + 1, lines.size());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "1", "1", "1", "1", "-3", "-3", "-3", "-3"}),
              std::vector<std::string>(lines.begin(), lines.begin() + 12));
    for (size_t i = 12; i < 16; ++i)
        EXPECT_TRUE(lines[i] >= "5" && lines[i] <= "7" && lines[i].size() == 1) << lines[i];
    for (size_t i = 16; i < 20; ++i) {
        const int v = std::stoi(lines[i]);
        EXPECT_TRUE(v >= 1 && v <= 1000) << v;
    }
    EXPECT_EQ("42", lines.back());
    EXPECT_EQ(lines, GrowthInput(e, 4));
    TGrowthExperiment other = e;
    other.Seed = 10;
    EXPECT_NE(lines, GrowthInput(other, 4));
}

TEST(GrowthExperiment, AWrongDescriptionIsRefusedWithItsLine) {
    const struct {
        const char *Text;
        int Line;
        const char *Says;
    } cases[] = {
        {"=== c\n--- expected\n+++ growht\n", 3, "unknown section"},
        {"+++ growth\nsizes: 10, 0\ninput: n\n", 2, "a size must be"},
        {"+++ growth\nsizes: 10, ten\ninput: n\n", 2, "\"ten\""},
        {"+++ growth\nsizes: 10 10\ninput: n\n", 2, "named twice"},
        {"+++ growth\nsizes:\n", 2, "names no size"},
        {"+++ growth\nsizes: 10\ninput: n, shuffled\n", 3, "unknown input item \"shuffled\""},
        {"+++ growth\nsizes: 10\ninput: random 9..1\n", 3, "unknown input item"},
        {"+++ growth\nsizes: 10\ninput: n\nseed: -1\n", 4, "seed"},
        {"+++ growth\nsizes: 10\ninput: n\ntime limit: 0\n", 4, "time limit"},
        {"+++ growth\nsizes: 10\ninput: n\nspeed: 2\n", 4, "unknown setting \"speed\""},
        {"+++ growth\nsizes: 10\njust words\n", 3, "expected a setting"},
        {"+++ growth\nsizes: 10\n", 2, "size 10 has no input"},
        {"+++ growth\n# nothing\n", 1, "no sizes"},
        {"+++ growth\n--- input x\n", 2, "--- input N"},
        {"+++ growth\n--- input 2\n1\n--- input 2\n", 4, "a second \"--- input 2\""},
        {"+++ growth a\nsizes: 1\ninput: n\n+++ growth A\n", 4, "a second experiment named"},
        {"+++ growth\nsizes: 1\ninput: n\ninput: n\n", 4, "a second \"input:\""},
    };
    for (const auto &c : cases) {
        std::vector<TGrowthExperiment> e;
        TTestFileError error;
        EXPECT_FALSE(ReadGrowthExperiments(c.Text, e, error)) << c.Text;
        EXPECT_EQ(c.Line, error.Line) << c.Text << error.Message;
        EXPECT_NE(std::string::npos, error.Message.find(c.Says)) << c.Text << error.Message;
        // A refused text leaves no partly read experiments in the output.
        EXPECT_TRUE(e.empty());
    }
}

// A run counted: the counts, and the lines it wrote.
TStepCounts Count(const std::string &source, const std::vector<std::string> &input, TEngine engine,
                  TWatchList *watches = nullptr) {
    TStepCounts counts;
    TAlgorithm a;
    a.Algoritmus = SourceLines(source);
    a.KeyWords().PseudoMode = false;
    // Any compile error becomes a test failure naming its code and line, so a typo in the source
    // cannot pass as a run with zero counts.
    a.OnCompileError = [](TAlgorithm &, const std::string &msg, int code, int line, int) {
        ADD_FAILURE() << "error " << code << " on line " << line << ": " << msg;
    };
    a.Counts = &counts;
    a.Engine = engine;
    a.Watches = watches;
    size_t next = 0;
    // Reads take the supplied lines in order; input.at throws if the program reads more lines than
    // were given.
    a.OnReadValue = [&](TAlgorithm &, const std::string &, Value &value) { value = Value(input.at(next++)); };
    a.RunToEnd();
    EXPECT_TRUE(a.LastFailure().empty()) << a.LastFailure();
    return counts;
}

TEST(StepCounts, EveryKindIsCountedAlikeOnBothEnginesAndComparisonsAsByHand) {
    // Comparisons by hand: the while condition 4 times (3 true, 1 false), each with two
    // relations; the if's "<>" 3 times; "=" inside write once; and "<" in the for bound
    // expression once. Commands: 1 read, 1 for + 3 further, 3 element assignments,
    // 1 assignment, 1 while + 3 further, 3 ifs, 2 writes, 3 assignments in the while body.
    const std::string source = "begin\n"
                               "  read(n);\n"
                               "  for i := 1 to n + (1 < 0) do\n"
                               "    a[i] := i * i;\n"
                               "  k := 0;\n"
                               "  while (k < n) and (k >= 0) do\n"
                               "  begin\n"
                               "    k := k + 1;\n"
                               "    if a[k] <> 4 then\n"
                               "      write(a[k]);\n"
                               "  end;\n"
                               "  read(a[1]);\n"
                               "end\n";
    // Both engines must give identical counts for every kind. With input 3 the loop fills a[1..3]
    // with 1, 4 and 9, and the final read overwrites a[1] with 7.
    for (TEngine engine : {enPrepared, enLiteral}) {
        const TStepCounts c = Count(source, {"3", "7"}, engine);
        EXPECT_EQ(1u + 4 + 3 + 1 + 4 + 3 + 3 + 2 + 1, c.Commands) << engine;
        EXPECT_EQ(8u + 3 + 1, c.Comparisons) << engine;
        // Three elements are assigned in the for loop, and read(a[1]) stores into an element as
        // well.
        EXPECT_EQ(3u + 1, c.ElementAssignments) << engine;
        EXPECT_EQ(2u, c.Reads) << engine;
        // The write runs for k = 1 (value 1) and k = 3 (value 9), and is skipped for k = 2, where
        // a[2] is 4.
        EXPECT_EQ(2u, c.Writes) << engine;
        // Time is only checked to be nonnegative, since its value varies from run to run.
        EXPECT_GE(c.CpuSeconds, 0.0);
    }
    // A second run starts from nothing.
    EXPECT_EQ(Count(source, {"3", "7"}, enPrepared).Commands, Count(source, {"3", "7"}, enPrepared).Commands);
}

TEST(StepCounts, AWatchComparesWithoutBeingCounted) {
    const std::string source = "begin\n  for i := 1 to 5 do\n    x := i > 2;\nend\n";
    TWatchList watches;
    // A watchpoint that never fires is evaluated after every command.
    watches.Replace({{"i > 100", wsWhenTrue}});
    // The 5 are the body's "i > 2", once per pass. The watch's "i > 100", evaluated after every
    // command, adds nothing to the count.
    EXPECT_EQ(5u, Count(source, {}, enPrepared, &watches).Comparisons);
}

// Each model's counts are built exactly as Factor·ModelValue(n) + Constant. BestFit must name the
// same model, recover the factor to within a relative 1e-6, recover the constant, and leave an
// error below 1e-9.
TEST(GrowthFit, EachModelIsFoundWithItsFactorAndConstant) {
    const struct {
        TGrowthModel Model;
        double Factor, Constant;
        std::vector<double> Sizes;
    } cases[] = {
        {gmLog, 4, 3, {10, 20, 50, 100, 200, 500, 1000}}, {gmLinear, 2.5, 40, {10, 20, 50, 100, 200, 500}},
        {gmNLogN, 1.5, 10, {10, 20, 50, 100, 200, 500}},  {gmSquare, 0.5, 7, {10, 20, 50, 100, 200, 500}},
        {gmCube, 0.25, 100, {10, 20, 50, 100, 200}},      {gmExponential, 3, 5, {4, 6, 8, 10, 12, 16, 20}},
    };
    for (const auto &c : cases) {
        std::vector<double> y;
        for (double n : c.Sizes)
            y.push_back(c.Factor * ModelValue(c.Model, n) + c.Constant);
        const TGrowthFit fit = BestFit(c.Sizes, y);
        ASSERT_TRUE(fit.Valid) << ModelName(c.Model);
        EXPECT_EQ(c.Model, fit.Model) << ModelName(c.Model) << " taken for " << ModelName(fit.Model);
        EXPECT_NEAR(c.Factor, fit.Factor, c.Factor * 1e-6) << ModelName(c.Model);
        EXPECT_NEAR(c.Constant, fit.Constant, 1e-3 * (1 + c.Constant)) << ModelName(c.Model);
        EXPECT_LT(fit.Error, 1e-9);
    }
    // Counts of a real algorithm have lower terms too: n² + 3n + 5 is still n².
    const std::vector<double> n = {10, 20, 50, 100, 200, 500};
    std::vector<double> y;
    for (double v : n)
        y.push_back(v * v + 3 * v + 5);
    EXPECT_EQ(gmSquare, BestFit(n, y).Model);
    // FitText joins factor and model with a middle dot and writes a negative constant with the
    // minus sign "−". In the exponential example a constant of 0.2 is left out of the text.
    EXPECT_EQ("2·n² + 35", FitText(TGrowthFit{true, gmSquare, 2.0, 35.0, 0}));
    EXPECT_EQ("0.5·n log n − 3", FitText(TGrowthFit{true, gmNLogN, 0.5, -3.0, 0}));
    EXPECT_EQ("1.5·2ⁿ", FitText(TGrowthFit{true, gmExponential, 1.5, 0.2, 0}));
}

// Flat counts, falling counts, only two points, and all-zero counts each give an invalid fit, and
// a default fit prints "no fit".
TEST(GrowthFit, CountsThatDoNotGrowOrAreTooFewFitNothing) {
    EXPECT_FALSE(BestFit({10, 20, 50}, {7, 7, 7}).Valid);
    EXPECT_FALSE(BestFit({10, 20, 50}, {300, 200, 100}).Valid);
    EXPECT_FALSE(BestFit({10, 20}, {100, 400}).Valid);
    EXPECT_FALSE(BestFit({10, 20, 50}, {0, 0, 0}).Valid);
    EXPECT_EQ("no fit", FitText(TGrowthFit{}));
}

std::string FileText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GrowthExperiment, EveryExampleThatSortsOrSearchesGrowsWithN) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(VELMORA_SOURCE_DIR) / "examples";
    for (const char *name :
         {"bubble_sort_code", "razeni_vkladanim", "razeni_vyberem", "binarni_hledani", "prvocisla"}) {
        std::vector<TGrowthExperiment> experiments;
        TTestFileError error;
        ASSERT_TRUE(ReadGrowthExperiments(FileText(dir / (std::string(name) + ".tests")), experiments, error))
            << name << ":" << error.Line << ": " << error.Message;
        ASSERT_FALSE(experiments.empty()) << name;
        TGrowthSetup setup;
        setup.Lines = SourceLines(FileText(dir / (std::string(name) + ".vlm")));
        setup.KeyWords.PseudoMode = std::string(name).find("_code") == std::string::npos;
        for (const TGrowthExperiment &e : experiments) {
            // Both counts start at zero, so the first size only needs positive counts, and every
            // later size must strictly exceed the one before it. The sizes come in the ascending
            // order the reader gives them.
            uint64_t commands = 0, comparisons = 0;
            for (int n : e.Sizes) {
                const TGrowthPoint p = RunGrowthPoint(setup, e, n);
                // A run that ends any other way stops this example at once and reports its reason,
                // since counts from an unfinished run say nothing about growth.
                ASSERT_EQ(geDone, p.End) << name << " " << e.Name << " n = " << n << ": " << p.Reason;
                EXPECT_GT(p.Counts.Commands, commands) << name << " " << e.Name << " n = " << n;
                EXPECT_GT(p.Counts.Comparisons, comparisons) << name << " " << e.Name << " n = " << n;
                commands = p.Counts.Commands;
                comparisons = p.Counts.Comparisons;
            }
        }
    }
}

} // namespace
