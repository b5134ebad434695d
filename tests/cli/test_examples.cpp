// Every algorithm in examples/ passes every case of its NAME.tests through velmora-cli test,
// the command a student uses. Examples named *_code.vlm are in the English code vocabulary. Each
// example is also laid out exactly as the formatter lays it out, and survives a translation
// there and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "cli_TestRun.h"

using namespace clitest;

namespace {

const fs::path ExamplesDir = fs::path(VELMORA_SOURCE_DIR) / "examples";

std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(ExamplesDir))
        if (entry.path().extension() == ".vlm")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> VocabularyOption(const std::string &name) {
    const std::string suffix = "_code";
    const bool code =
        name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    return {code ? "--code" : "--pseudo"};
}

class Example : public testing::TestWithParam<std::string> {
protected:
    fs::path File(const std::string &extension) const { return ExamplesDir / (GetParam() + extension); }
    std::vector<std::string> Args(const std::string &command, const fs::path &file) const {
        std::vector<std::string> args{command};
        for (const std::string &o : VocabularyOption(GetParam()))
            args.push_back(o);
        args.push_back(file.string());
        return args;
    }
};

// Every case passes, and the command says so in its last line.
void ExpectAllCasesPass(const TCliResult &r) {
    EXPECT_EQ(0, r.Status) << r.Out << r.Err;
    EXPECT_EQ("", r.Err);
    EXPECT_EQ(std::string::npos, r.Out.find("FAILED")) << r.Out;
    EXPECT_TRUE(std::regex_search(
        r.Out, std::regex("\\n([0-9]+) of \\1 cases passed; [0-9.]+ of [0-9.]+ points \\(100 %\\)\\n$")))
        << r.Out;
}

// Without --code or --pseudo, as a student types it: the vocabulary is told by the text.
TEST_P(Example, PassesEveryCaseOfItsCaseFile) {
    ASSERT_TRUE(fs::exists(File(".tests"))) << "no cases for " << GetParam();
    ExpectAllCasesPass(RunCli({"test", File(".vlm").string()}));
}

TEST_P(Example, IsLaidOutByTheFormatterWithACommentOnTop) {
    const std::string text = ReadFile(File(".vlm"));
    EXPECT_TRUE(text.rfind("//", 0) == 0 || text.rfind("{", 0) == 0) << "no comment on top";
    const TCliResult r = RunCli(Args("format", File(".vlm")));
    EXPECT_EQ(0, r.Status) << r.Err;
    EXPECT_EQ(text, r.Out);
}

TEST_P(Example, TranslatesThereAndBack) {
    TScratch scratch;
    const TCliResult there = RunCli(Args("translate", File(".vlm")));
    ASSERT_EQ(0, there.Status) << there.Err;
    EXPECT_NE(ReadFile(File(".vlm")), there.Out);

    // The translation runs in the other vocabulary and gives the same output.
    const fs::path translated = scratch.File(GetParam() + ".vlm", there.Out);
    const bool code = VocabularyOption(GetParam())[0] == "--code";
    const std::string other = code ? "--pseudo" : "--code";
    const TCliResult back = RunCli({"translate", other, translated.string()});
    ASSERT_EQ(0, back.Status) << back.Err;
    EXPECT_EQ(ReadFile(File(".vlm")), back.Out);

    ExpectAllCasesPass(RunCli({"test", other, "--tests", File(".tests").string(), translated.string()}));
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, testing::ValuesIn(ExampleNames()),
                         [](const testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
