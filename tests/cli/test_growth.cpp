// velmora-cli growth: the counts of every size equal the events of `run --trace` on the same
// input (bubble sort, binary search, the sieve benchmark), the comparisons equal a count by
// hand, and a wrong experiment, a failing run and the reports are told as they should be.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "cli_TestRun.h"
#include "vlm_GrowthExperiment.h"

using namespace clitest;

namespace {

// Examples and benchmarks are read from the source tree.
const fs::path Source = fs::path(VELMORA_SOURCE_DIR);

// One counter per count column of the growth CSV; cpu seconds are not kept.
struct TCounts {
    uint64_t Commands = 0, Comparisons = 0, Elements = 0, Reads = 0, Writes = 0;
};

// The growth table as CSV, by n.
std::map<int, TCounts> GrowthTable(const fs::path &algorithm, const fs::path &tests,
                                   const TScratch &scratch) {
    // The same path is reused, so each call overwrites the previous table.
    const fs::path csv = scratch.Dir() / "table.csv";
    const TCliResult r =
        RunCli({"growth", "--tests", tests.string(), "--csv", csv.string(), algorithm.string()});
    EXPECT_EQ(0, r.Status) << r.Out << r.Err;
    std::map<int, TCounts> table;
    std::istringstream in(ReadFile(csv));
    std::string line;
    std::getline(in, line);
    // The header fixes the column order that the row parsing relies on.
    EXPECT_EQ("n,commands,comparisons,element assignments,reads,writes,cpu seconds", line);
    while (std::getline(in, line)) {
        int n = 0;
        TCounts c;
        char comma;
        std::istringstream row(line);
        // comma swallows each separator. The trailing cpu seconds column is left unread.
        row >> n >> comma >> c.Commands >> comma >> c.Comparisons >> comma >> c.Elements >> comma >>
            c.Reads >> comma >> c.Writes;
        table[n] = c;
    }
    return table;
}

// The events of a traced run of the same input.
TCounts TraceCounts(const fs::path &algorithm, const std::vector<std::string> &input,
                    const TScratch &scratch) {
    const fs::path trace = scratch.Dir() / "run.trace";
    std::string stdinText;
    for (const std::string &line : input)
        stdinText += line + "\n";
    // The input is fed on stdin exactly as GrowthInput builds it for one size.
    const TCliResult r = RunCli({"run", "--trace=" + trace.string(), algorithm.string()}, stdinText);
    EXPECT_EQ(0, r.Status) << r.Err;
    TCounts c;
    std::istringstream in(ReadFile(trace));
    std::string line;
    while (std::getline(in, line)) {
        // A record's kind is the text before its first tab. Comparisons have no kind counted here
        // and are checked against a hand count instead.
        const std::string kind = line.substr(0, line.find('\t'));
        // A bool adds 0 or 1.
        c.Commands += kind == "before";
        c.Elements += kind == "elem";
        c.Reads += kind == "read";
        c.Writes += kind == "write";
    }
    return c;
}

// Runs the experiment and checks every size against the trace and the hand count.
void ExpectCountsOfTheTrace(const fs::path &algorithm, const std::string &experiment,
                            uint64_t (*handComparisons)(int n)) {
    TScratch scratch;
    const fs::path tests = scratch.File("growth.tests", experiment);
    std::vector<TGrowthExperiment> experiments;
    TTestFileError error;
    // The experiment is parsed here as well, to know its sizes and to rebuild each size's input.
    ASSERT_TRUE(ReadGrowthExperiments(experiment, experiments, error)) << error.Message;
    const std::map<int, TCounts> table = GrowthTable(algorithm, tests, scratch);
    // There must be one row per size of the first experiment.
    ASSERT_EQ(experiments[0].Sizes.size(), table.size());
    for (const auto &[n, counts] : table) {
        const TCounts traced = TraceCounts(algorithm, GrowthInput(experiments[0], n), scratch);
        EXPECT_EQ(traced.Commands, counts.Commands) << algorithm << " n = " << n;
        EXPECT_EQ(traced.Elements, counts.Elements) << algorithm << " n = " << n;
        EXPECT_EQ(traced.Reads, counts.Reads) << algorithm << " n = " << n;
        EXPECT_EQ(traced.Writes, counts.Writes) << algorithm << " n = " << n;
        EXPECT_EQ(handComparisons(n), counts.Comparisons) << algorithm << " n = " << n;
    }
    // Repeatable: the same seed gives the same counts.
    EXPECT_EQ(table.begin()->second.Commands,
              GrowthTable(algorithm, tests, scratch).begin()->second.Commands);
}

TEST(Growth, BubbleSortCountsWhatItsTraceShows) {
    // a[j] > a[j + 1] for every pair of the two loops, then i = 1 once per number written.
    ExpectCountsOfTheTrace(Source / "examples/bubble_sort_code.vlm",
                           "+++ growth\nsizes: 7, 40\ninput: n, random 1..50\nseed: 5\n",
                           [](int n) { return uint64_t(n) * (n - 1) / 2 + n; });
}

TEST(Growth, BinarySearchCountsWhatItsTraceShows) {
    // One search for 0 among 1..n: each halving tests the loop's two relations, "=" and "<";
    // the last loop test fails; "pozice > 0" decides what to write.
    ExpectCountsOfTheTrace(Source / "examples/binarni_hledani.vlm",
                           "+++ growth\nsizes: 1, 20, 1000\ninput: n, sorted, 1, 0\n", [](int n) {
                               // Searching for 0 always moves left. For n = 20, high goes 20, 9,
                               // 4, 1, 0, which is 4 halvings and 4·4 + 3 = 19 comparisons; n = 1
                               // gives 7.
                               uint64_t halvings = 0;
                               for (int low = 1, high = n; low <= high; ++halvings)
                                   high = (low + high) / 2 - 1;
                               return 4 * halvings + 2 + 1;
                           });
}

TEST(Growth, TheSieveBenchmarkCountsWhatItsTraceShows) {
    TScratch scratch;
    std::string text = ReadFile(Source / "bench/sieve.vlm");
    const std::string fixed = "n := 200000;";
    // ASSERT stops the test if the fixed assignment is absent, before replace is given npos.
    ASSERT_NE(std::string::npos, text.find(fixed));
    text.replace(text.find(fixed), fixed.size(), "čti(n);");
    const fs::path sieve = scratch.File("sieve.vlm", text);
    // For n = 10 the hand count is 12: i = 2 gives 1 + 1 + 5 (j = 4 to 12), i = 3 gives 1 + 1 + 2,
    // and i = 4 gives 1.
    ExpectCountsOfTheTrace(sieve, "+++ growth\nsizes: 10, 100, 1000\ninput: n\n", [](int n) {
        // The loops as the algorithm runs them: "i * i <= n", "p[i] = 1", "j <= n".
        std::vector<bool> prime(n + 1, true);
        uint64_t comparisons = 0;
        for (int i = 2;; ++i) {
            ++comparisons;
            if (i * i > n)
                break;
            ++comparisons;
            if (!prime[i])
                continue;
            for (int j = i * i;; j += i) {
                ++comparisons;
                if (j > n)
                    break;
                prime[j] = false;
            }
        }
        return comparisons;
    });
}

TEST(Growth, TheTableNamesTheFitAndTheReportsAreWritten) {
    TScratch scratch;
    const fs::path svg = scratch.Dir() / "plot.svg";
    const TCliResult r = RunCli({"growth", "--experiment", "reversed", "--svg", svg.string(), "--log",
                                 (Source / "examples/bubble_sort_code.vlm").string()});
    ASSERT_EQ(0, r.Status) << r.Err;
    EXPECT_NE(std::string::npos, r.Out.find("(reversed)")) << r.Out;
    // At n = 500 the comparisons are 500·499/2 + 500 = 125250, the bubble sort formula above, and
    // there are 501 reads, one more than n.
    EXPECT_NE(std::string::npos, r.Out.find("\n     500      627253       125250    250000     501       1"))
        << r.Out;
    EXPECT_NE(std::string::npos, r.Out.find("element assignments   1·n²")) << r.Out;
    EXPECT_NE(std::string::npos, r.Out.find("writes                constant")) << r.Out;
    const std::string picture = ReadFile(svg);
    // The SVG must start with its XML declaration and contain a drawn path and the log axis label.
    EXPECT_EQ(0u, picture.find("<?xml")) << picture;
    EXPECT_NE(std::string::npos, picture.find("<path d=\"M")) << picture;
    EXPECT_NE(std::string::npos, picture.find("n (log)")) << picture;
    EXPECT_NE(std::string::npos, picture.find("</svg>")) << picture;
}

TEST(Growth, FaultsAreToldWithTheirPlaceAndStatus) {
    TScratch scratch;
    const fs::path reads =
        scratch.File("reads.vlm", "begin\n  read(n);\n  for i := 1 to n do\n    read(x);\nend\n");
    const fs::path fails = scratch.File("fails.vlm", "begin\n  read(n);\n  x := 1 / (n - 5);\nend\n");
    const struct {
        fs::path Algorithm;
        std::string Tests;
        std::vector<std::string> Options;
        int Status;
        std::string Says;
    } cases[] = {
        {reads, "+++ growth\nsizes: 3\ninput: n, shufled\n", {}, 2, "bad.tests:3: unknown input item"},
        {reads, "=== only a case\n--- expected\n", {}, 2, "bad.tests: no growth experiment"},
        {reads, "+++ growth a\nsizes: 3\ninput: n, sorted\n", {"--experiment", "b"}, 2, "named \"b\""},
        {reads,
         "+++ growth\nsizes: 3, 4\ninput: n, sorted\n--- input 4\n4\n1\n",
         {},
         3,
         "reads.vlm: n = 4: waits for input"},
        {fails, "+++ growth\nsizes: 4, 5\ninput: n\n", {}, 1, "fails.vlm: n = 5: line 3, column 8: error 9"},
    };
    for (const auto &c : cases) {
        // The same name is rewritten each time, which is why messages name bad.tests.
        const fs::path tests = scratch.File("bad.tests", c.Tests);
        std::vector<std::string> args{"growth", "--tests", tests.string()};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        args.push_back(c.Algorithm.string());
        const TCliResult r = RunCli(args);
        EXPECT_EQ(c.Status, r.Status) << c.Tests << r.Err;
        EXPECT_NE(std::string::npos, r.Err.find(c.Says)) << c.Tests << r.Err;
    }
    // Without a case file beside it.
    const TCliResult missing = RunCli({"growth", reads.string()});
    EXPECT_EQ(2, missing.Status);
    EXPECT_NE(std::string::npos, missing.Err.find("reads.tests: cannot read the case file")) << missing.Err;
}

} // namespace
