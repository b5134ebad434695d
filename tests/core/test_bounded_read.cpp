// Whole-file reading with bounds: what may be read, and what is refused unread (a device, a
// FIFO that no one writes to, a folder, a file beyond the bound), without ever waiting or
// reading without end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "vlm_BoundedRead.h"
#include "vlm_Ini.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a folder under the temp directory named after the process id, and TearDown
// removes it together with its links and FIFO.
class BoundedRead : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("velmora_bounded_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string &name, const std::string &bytes) {
        const fs::path path = Dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Nobody ever opens the FIFO for writing, so a plain read of it would wait forever. The name
    // is fixed, so a second call in the same test fails the mkfifo expectation.
    std::string Fifo() {
        const std::string path = (Dir / "fifo").string();
        EXPECT_EQ(0, ::mkfifo(path.c_str(), 0600));
        return path;
    }

    // The two links point at each other, so resolving either one never reaches a file.
    std::string Loop() {
        const fs::path a = Dir / "loop_a", b = Dir / "loop_b";
        fs::create_symlink(b, a);
        fs::create_symlink(a, b);
        return a.string();
    }

    fs::path Dir;
};

// `bytes` starts as "left over" in every case. A refusal must leave it empty, and a read must
// replace it. The limit is inclusive: 10 bytes against a limit of 10 are read, while 11 are
// refused.
TEST_F(BoundedRead, ReadsWhatCanEndAndRefusesTheRestUnread) {
    const struct {
        const char *What;
        std::string Path;
        uint64_t Limit;
        TReadOutcome Outcome;
        std::string Bytes;
    } cases[] = {
        {"a small file", Write("a.vlm", "začátek\r\nkonec"), MaxFileBytes, roRead, "začátek\r\nkonec"},
        {"an empty file", Write("empty.vlm", ""), MaxFileBytes, roRead, ""},
        {"a file of exactly the bound", Write("ten.vlm", "0123456789"), 10, roRead, "0123456789"},
        {"one byte beyond the bound", Write("eleven.vlm", "0123456789x"), 10, roTooLarge, ""},
        {"no file", (Dir / "missing.vlm").string(), MaxFileBytes, roMissing, ""},
        {"a name under a file", (Dir / "a.vlm" / "x").string(), MaxFileBytes, roMissing, ""},
        {"a folder", Dir.string(), MaxFileBytes, roNotRegular, ""},
        {"an endless device", "/dev/zero", MaxFileBytes, roNotRegular, ""},
        {"a FIFO no one writes to", Fifo(), MaxFileBytes, roNotRegular, ""},
        {"a loop of symbolic links", Loop(), MaxFileBytes, roLinkLoop, ""},
    };
    for (const auto &c : cases) {
        std::string bytes = "left over";
        EXPECT_EQ(c.Outcome, ReadBoundedFile(c.Path, bytes, c.Limit)) << c.What;
        EXPECT_EQ(c.Bytes, bytes) << c.What;
    }
}

// The size alone decides. MaxFileBytes + 1 is refused without the content being read, and after
// shrinking to exactly MaxFileBytes the same `bytes` receives the whole file.
TEST_F(BoundedRead, AFileBeyondSixtyFourMegabytesIsRefusedWithoutBeingRead) {
    // Sparse: the size is there, the disk blocks are not.
    const std::string path = Write("big.vlm", "");
    fs::resize_file(path, MaxFileBytes + 1);
    std::string bytes;
    EXPECT_EQ(roTooLarge, ReadBoundedFile(path, bytes));
    EXPECT_EQ("larger than 64 MB", ReadOutcomeText(roTooLarge));
    EXPECT_TRUE(bytes.empty());
    fs::resize_file(path, MaxFileBytes);
    EXPECT_EQ(roRead, ReadBoundedFile(path, bytes));
    EXPECT_EQ(MaxFileBytes, bytes.size());
}

TEST_F(BoundedRead, EveryRefusalHasItsOwnReason) {
    EXPECT_EQ("no such file", ReadOutcomeText(roMissing));
    EXPECT_EQ("permission denied", ReadOutcomeText(roNoPermission));
    EXPECT_EQ("a loop of symbolic links", ReadOutcomeText(roLinkLoop));
    EXPECT_EQ("not a regular file", ReadOutcomeText(roNotRegular));
}

TEST_F(BoundedRead, AFileWithoutReadPermissionIsRefusedForThatReason) {
    // Permission bits do not stop root, so the refusal cannot be seen under root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string path = Write("secret.vlm", "x");
    fs::permissions(path, fs::perms::none);
    std::string bytes;
    EXPECT_EQ(roNoPermission, ReadBoundedFile(path, bytes));
}

// TIniFile reads through the same bounds. A FIFO or /dev/zero counts as no file and reports
// roNotRegular, while a regular language file is parsed as usual.
TEST_F(BoundedRead, ALanguageFileThatCannotEndIsNoFile) {
    for (const std::string &path : {Fifo(), std::string("/dev/zero")}) {
        const TIniFile ini(path);
        EXPECT_FALSE(ini.Exists()) << path;
        EXPECT_EQ(roNotRegular, ini.Outcome()) << path;
    }
    const TIniFile ini(Write("x.lng", "[Messages]\nA=b\n"));
    EXPECT_TRUE(ini.Exists());
    EXPECT_EQ("b", ini.ReadString("Messages", "A"));
}

} // namespace
