// A folder of submissions read as a class: students as files and as folders, resubmissions
// in their documented order, and every other entry left out with its reason.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "vlm_ClassFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the temp directory, named by process id and test name, so
// concurrent or repeated runs never share files. SetUp clears any leftover folder first, and
// TearDown removes it.
class ClassFolder : public testing::Test {
protected:
    void SetUp() override {
        Root = fs::temp_directory_path() / ("velmora-class-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    void TearDown() override { fs::remove_all(Root); }
    // A file whose modification time is `age` seconds before a fixed moment.
    void Add(const std::string &name, int age = 0) {
        const fs::path path = Root / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "začátek konec\n";
        // Times are set relative to Moment, which is taken once per fixture, so the ages of files
        // compare exactly as written, however long the writes take.
        fs::last_write_time(path, Moment - std::chrono::seconds(age));
    }
    TClassFolder Read() {
        TClassFolder c;
        EXPECT_TRUE(ReadClassFolder(Root.string(), c));
        return c;
    }
    // Files gives a student's submissions in the order the reader keeps them; the ordering test
    // expects that order to end with the graded one.
    static std::vector<std::string> Files(const TStudentWork &s) {
        std::vector<std::string> names;
        for (const TSubmissionFile &f : s.Files)
            names.push_back(f.Name);
        return names;
    }

    fs::path Root;
    const fs::file_time_type Moment = fs::file_time_type::clock::now();
};

// Only a trailing group of digits in brackets counts, with or without a blank before it. "(x)",
// "()" and a bare "(2)" leave the number at 1 and the whole stem as the student. With two groups
// only the last one is read. A number as long as 99999999999 is not taken at all.
TEST_F(ClassFolder, TheResubmissionNumberIsReadFromTheNameOnly) {
    const struct {
        const char *Stem;
        unsigned Number;
        const char *Student;
    } rows[] = {{"novak", 1, "novak"},      {"novak (2)", 2, "novak"},
                {"novak(10)", 10, "novak"}, {"novak (x)", 1, "novak (x)"},
                {"(2)", 1, "(2)"},          {"novak ()", 1, "novak ()"},
                {"a (1) (3)", 3, "a (1)"},  {"novak (99999999999)", 1, "novak (99999999999)"}};
    for (const auto &row : rows) {
        std::string student;
        EXPECT_EQ(row.Number, ResubmissionNumber(row.Stem, student)) << row.Stem;
        EXPECT_EQ(row.Student, student) << row.Stem;
    }
}

// Jana's three files all have number 1, so their times decide: stary/ukol.vlm (90 s old), then
// jana.vlm (50), then jana/ukol.vlm (10), which is graded. Petr's files tie on number and time, so
// a.vlm comes before b.vlm and b.vlm is graded. Students are expected in name order.
TEST_F(ClassFolder, TheLatestByNumberThenTimeThenNameIsGradedAndTheOthersNameIt) {
    // The number wins over the time: "(2)" is older on disk but later by its name.
    Add("novak.vlm", 0);
    Add("novak (2).vlm", 100);
    Add("novak (10).vlm", 200);
    // A folder and a top-level file of one name are one student; equal numbers go by time.
    Add("jana.vlm", 50);
    Add("jana/ukol.vlm", 10);
    Add("jana/stary/ukol.vlm", 90);
    // Equal numbers and times: the later name.
    Add("petr/b.vlm", 5);
    Add("petr/a.vlm", 5);
    const TClassFolder c = Read();
    ASSERT_EQ(3u, c.Students.size());
    EXPECT_EQ("jana", c.Students[0].Student);
    EXPECT_EQ((std::vector<std::string>{"jana/stary/ukol.vlm", "jana.vlm", "jana/ukol.vlm"}),
              Files(c.Students[0]));
    EXPECT_EQ((std::vector<std::string>{"novak.vlm", "novak (2).vlm", "novak (10).vlm"}),
              Files(c.Students[1]));
    EXPECT_EQ((std::vector<std::string>{"petr/a.vlm", "petr/b.vlm"}), Files(c.Students[2]));
    EXPECT_EQ("petr/b.vlm", c.Students[2].Latest().Name);

    // The five earlier files are two of novak, two of jana and one of petr. Each must be left out
    // as an earlier submission, naming its student's graded file.
    size_t earlier = 0;
    for (const TLeftOut &l : c.LeftOut) {
        ASSERT_EQ(lrEarlierSubmission, l.Reason) << l.Name;
        ++earlier;
        for (const TStudentWork &s : c.Students) {
            if (s.Student == l.Student) {
                EXPECT_EQ(s.Latest().Name, l.Graded);
            }
        }
    }
    EXPECT_EQ(5u, earlier);
}

// The reasons cover a folder named like a submission, files of another extension, a folder with
// nothing in it, nesting deeper than the reader goes, a named pipe and a link to itself. Left-out
// folders carry a trailing "/", and the list is expected in name order. A root that does not exist
// makes ReadClassFolder return false.
TEST_F(ClassFolder, EveryOtherEntryIsLeftOutWithItsReason) {
    Add("ok.vlm");
    Add("notes.txt");
    Add("eva/readme.md");
    fs::create_directories(Root / "prazdny");
    fs::create_directories(Root / "dir.vlm");
    fs::create_directories(Root / "hluboko/a/b/c/d");
    ASSERT_EQ(0, mkfifo((Root / "pipe.vlm").c_str(), 0600));
    fs::create_symlink("loop.vlm", Root / "loop.vlm");
    const TClassFolder c = Read();
    ASSERT_EQ(1u, c.Students.size());
    const std::vector<std::pair<std::string, TLeftOutReason>> expected{
        {"dir.vlm", lrFolderNamedVlm}, {"eva/readme.md", lrNotAlgorithm}, {"hluboko/a/b/c/d/", lrTooDeep},
        {"loop.vlm", lrBrokenLink},    {"notes.txt", lrNotAlgorithm},     {"pipe.vlm", lrFifo},
        {"prazdny/", lrEmptyFolder}};
    std::vector<std::pair<std::string, TLeftOutReason>> got;
    for (const TLeftOut &l : c.LeftOut)
        got.emplace_back(l.Name, l.Reason);
    EXPECT_EQ(expected, got);

    TClassFolder none;
    EXPECT_FALSE(ReadClassFolder((Root / "missing").string(), none));
}

} // namespace
