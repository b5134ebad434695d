// The class tools around grade: velmora-cli similar on a small class of copies and independent
// solutions (tests/similarity), grade with students as folders and resubmissions, and the
// feedback pages of grade --feedback, which must never show a hidden case's texts.

#include <gtest/gtest.h>

#include <regex>

#include "cli_TestRun.h"

using namespace clitest;

namespace {

// The fixture folder holds a class of submissions under "class" and the visible cases in
// statistika.tests; tests only read it and work on copies.
const fs::path Fixture = fs::path(VELMORA_TEST_DATA) / "similarity";

// Each test gets a fresh scratch copy of the class, so renaming, adding or overwriting submissions
// there never touches the fixture.
class ClassTools : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Folder());
        // The iterator does not descend, so only the top level of the fixture's class folder is
        // copied; the tests build any student subfolders themselves.
        for (const auto &entry : fs::directory_iterator(Fixture / "class"))
            fs::copy_file(entry.path(), Folder() / entry.path().filename());
        // The hidden case's texts are nowhere else: a page that shows any of them leaks it.
        CasesFile = Scratch
                        .File("statistika.tests", ReadFile(Fixture / "statistika.tests") +
                                                      "\n=== tajný\nhidden: yes\npoints: 2\n--- input\n"
                                                      "2\n4100\n4200\n--- expected\nSoučet: 8300\n"
                                                      "Nejmenší: 4100\nNejvětší: 4200\nNad průměrem: 1\n")
                        .string();
    }
    fs::path Folder() const { return Scratch.Dir() / "class"; }
    // Outputs go through Path, beside the submissions folder and not inside it, because grade
    // refuses a feedback folder inside the submissions.
    std::string Path(const std::string &name) const { return (Scratch.Dir() / name).string(); }

    TScratch Scratch;
    std::string CasesFile;
};

// Nine submissions give 9·8/2 = 36 pairs; at the default threshold exactly ten of them, the
// copies, are listed, and then a summary line.
TEST_F(ClassTools, SimilarListsTheCopyPairsAndWritesItsTableAndPage) {
    const TCliResult r =
        RunCli({"similar", "--csv", Path("s.csv"), "--html=" + Path("s.html"), Folder().string()});
    ASSERT_EQ(0, r.Status) << r.Err;
    EXPECT_EQ("", r.Err);
    const std::regex copyPair(
        "(100|89) %  (kopie_[a-z]+|statistika)\\.vlm ~ (kopie_[a-z]+|statistika)\\.vlm  "
        "\\(\\d+ shared tokens of \\d+ and \\d+, fragments: \\d+\\)\n");
    std::string rest = r.Out;
    for (int i = 0; i < 10; ++i) {
        std::smatch m;
        // match_continuous anchors each match at the start of what is left, so the ten pair lines
        // must come first and back to back, with nothing between them.
        ASSERT_TRUE(std::regex_search(rest, m, copyPair, std::regex_constants::match_continuous)) << rest;
        rest = m.suffix();
    }
    EXPECT_EQ("9 submissions compared, 10 pairs from 80 %\n", rest);

    const std::string csv = ReadFile(Path("s.csv"));
    EXPECT_EQ(0u, csv.find("first,second,percent,shared tokens,"));
    // A header row plus ten pair rows gives eleven line ends.
    EXPECT_EQ(11, std::count(csv.begin(), csv.end(), '\n'));
    // The reordered copy: its fragments lie at other lines in each.
    EXPECT_TRUE(
        std::regex_search(csv, std::regex("kopie_prehazena.vlm,statistika.vlm,89,133,148,148,\\d+,")));
    const std::string html = ReadFile(Path("s.html"));
    // The page anchors pairs by number, so with ten pairs listed the last anchor is pair10.
    EXPECT_NE(std::string::npos, html.find("id=\"pair10\""));
    EXPECT_NE(std::string::npos, html.find("<li class=\"f0\"><span class=\"tag\">1</span>"));

    // A lower threshold lists independent pairs too; none is listed above a copy pair.
    const TCliResult all = RunCli({"similar", "--threshold", "0", Folder().string()});
    EXPECT_NE(std::string::npos, all.Out.find("9 submissions compared, 36 pairs from 0 %\n"));
}

TEST_F(ClassTools, SimilarRefusesWhatItCannotDo) {
    const struct {
        std::vector<std::string> Args;
        const char *Err;
    } rows[] = {
        {{"similar"}, "similar takes one folder of SUBMISSIONS"},
        {{"similar", "--threshold", "101", Folder().string()}, "--threshold takes a percentage"},
        {{"similar", (Scratch.Dir() / "none").string()}, "cannot read the folder"},
        {{"similar", "--html", (Folder() / "statistika.vlm").string(), Folder().string()}, "would overwrite"},
    };
    for (const auto &row : rows) {
        const TCliResult r = RunCli(row.Args);
        EXPECT_EQ(2, r.Status) << row.Err;
        EXPECT_NE(std::string::npos, r.Err.find(row.Err)) << r.Err;
    }
    // The "would overwrite" row must leave the submission as it was, so the copy is compared with
    // the fixture's original.
    EXPECT_EQ(ReadFile(Fixture / "class" / "statistika.vlm"), ReadFile(Folder() / "statistika.vlm"));
}

TEST_F(ClassTools, GradeTakesTheLatestOfEachStudentNamesTheOthersAndHintsAtCopies) {
    // Novák resubmitted a wrong solution as "(2)": the number, not the file time, makes it the
    // latest. Eva handed in a folder with a wrong first try and a note.
    fs::rename(Folder() / "kopie_prejmenovana.vlm", Folder() / "novák (2).vlm");
    fs::copy_file(Folder() / "statistika.vlm", Folder() / "novák.vlm");
    fs::create_directories(Folder() / "eva" / "pokus");
    fs::rename(Folder() / "vlastni_while.vlm", Folder() / "eva" / "ukol.vlm");
    WriteFile(Folder() / "eva" / "pokus" / "ukol.vlm", "začátek napiš(1) konec\n");
    // Both files are written during this test, so the nested attempt is backdated an hour to make
    // eva/ukol.vlm the later one by file time.
    fs::last_write_time(Folder() / "eva" / "pokus" / "ukol.vlm",
                        fs::last_write_time(Folder() / "eva" / "ukol.vlm") - std::chrono::hours(1));
    WriteFile(Folder() / "eva" / "poznámka.txt", "hotovo");
    // Twelve entries: nine .vlm files graded, plus novák.vlm and eva/pokus/ukol.vlm, which are
    // earlier submissions, and the note, which is not graded. Hence "9 submissions" and "3 not
    // graded".
    const TCliResult r = RunCli({"grade", "--html", Path("r.html"), CasesFile, Folder().string()});
    ASSERT_EQ(0, r.Status) << r.Err;
    // Every fragment but the first begins with a line feed, so it must start a line and not merely
    // appear inside one.
    for (const char *line :
         {"eva/ukol.vlm: 4 of 4 passed", "\nnovák (2).vlm: 0 of 4 passed",
          "\neva/pokus/ukol.vlm: not graded: an earlier submission of eva; graded: eva/ukol.vlm\n",
          "\neva/poznámka.txt: not graded: not an algorithm file (.vlm)\n",
          "\nnovák.vlm: not graded: an earlier submission of novák; graded: novák (2).vlm\n",
          "\nsimilar: 100 %  kopie_prelozena.vlm ~ novák (2).vlm  (",
          "9 submissions, 8 passed every case; "
          "3 not graded; 10 pairs alike from 80 %\n"})
        EXPECT_NE(std::string::npos, r.Out.find(line)) << line << "\nin:\n" << r.Out;
    // The HTML report repeats the similarity section and the reasons a file was not graded.
    const std::string html = ReadFile(Path("r.html"));
    EXPECT_NE(std::string::npos, html.find("<h2>Similar submissions</h2>"));
    EXPECT_NE(std::string::npos, html.find("an earlier submission of novák; graded: novák (2).vlm"));
}

TEST_F(ClassTools, FeedbackGivesEachStudentAPageWithoutAnyHiddenText) {
    const std::string czech = std::string(VELMORA_SOURCE_DIR) + "/Languages/Čeština.lng";
    for (const auto &[language, folder] :
         {std::pair<std::string, std::string>{"", "fb"}, {czech, "zpetna"}}) {
        std::vector<std::string> args{"grade", "--feedback", Path(folder), CasesFile, Folder().string()};
        // --language goes in right after the command, ahead of the other options and the files.
        if (!language.empty())
            args.insert(args.begin() + 1, {"--language", language});
        const TCliResult r = RunCli(args);
        ASSERT_EQ(0, r.Status) << r.Err;
        size_t pages = 0;
        for (const auto &entry : fs::directory_iterator(Path(folder))) {
            ++pages;
            const std::string page = ReadFile(entry.path());
            // These numbers occur only in the hidden case's input and expected output, so finding
            // one on any page means the hidden case leaked.
            for (const char *secret : {"4100", "4200", "8300"})
                EXPECT_EQ(std::string::npos, page.find(secret)) << entry.path() << " shows " << secret;
            EXPECT_NE(std::string::npos, page.find("tajný"));
        }
        // One page for each of the nine graded submissions.
        EXPECT_EQ(9u, pages);
    }
    const std::string english = ReadFile(Path("fb/kopie_prejmenovana.html"));
    EXPECT_NE(std::string::npos, english.find("Score: 0 of 5 points (0 %)"));
    EXPECT_NE(std::string::npos, english.find("Suma = 24"));               // the student's own output
    EXPECT_NE(std::string::npos, english.find("output line 1: expected")); // and why it failed
    const std::string czechPage = ReadFile(Path("zpetna/statistika.html"));
    EXPECT_NE(std::string::npos, czechPage.find("<html lang=\"cs\">"));
    EXPECT_NE(std::string::npos, czechPage.find("Body: 5 z 5 bodů (100 %)"));
    EXPECT_NE(std::string::npos, czechPage.find("skrytý případ"));
}

// Status 2 with nothing on stdout and no folder created shows the refusal came before any
// submission ran.
TEST_F(ClassTools, AFeedbackFolderInsideTheSubmissionsIsRefusedBeforeAnyRun) {
    const TCliResult r =
        RunCli({"grade", "--feedback", (Folder() / "fb").string(), CasesFile, Folder().string()});
    EXPECT_EQ(2, r.Status);
    EXPECT_EQ("", r.Out);
    EXPECT_NE(std::string::npos, r.Err.find("is the submissions folder or inside it")) << r.Err;
    EXPECT_FALSE(fs::exists(Folder() / "fb"));
    WriteFile(Path("file"), "x");
    EXPECT_EQ(2, RunCli({"grade", "--feedback", Path("file"), CasesFile, Folder().string()}).Status);
    // A report where a page will go.
    fs::create_directories(Path("fb"));
    // With --feedback fb, statistika.vlm gets its page at fb/statistika.html, so sending the
    // --html report to that same path names one file for two outputs.
    const TCliResult clash = RunCli({"grade", "--html", Path("fb/statistika.html"), "--feedback", Path("fb"),
                                     CasesFile, Folder().string()});
    EXPECT_EQ(2, clash.Status);
    EXPECT_NE(std::string::npos, clash.Err.find("named for two outputs")) << clash.Err;
}

} // namespace
