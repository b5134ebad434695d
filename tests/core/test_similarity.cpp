// Similarity hints on a small class of one task (tests/similarity/class): copies of one
// solution (byte for byte; renamed with other literals, comments and layout; translated into
// the code vocabulary and renamed; independent commands moved) against four solutions written
// independently. Every copy pair must rank above every independent pair, with the default
// threshold between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "vlm_Encoding.h"
#include "vlm_KeyWords.h"
#include "vlm_Similarity.h"

namespace {

namespace fs = std::filesystem;

const fs::path ClassFolder = fs::path(VELMORA_TEST_DATA) / "similarity" / "class";

struct TClass {
    std::vector<std::string> Names;
    std::vector<TTokenStream> Streams;
};

TClass ReadClass() {
    TClass c;
    for (const auto &entry : fs::directory_iterator(ClassFolder))
        c.Names.push_back(entry.path().filename().string());
    std::sort(c.Names.begin(), c.Names.end());
    const TKeyWords keyWords;
    for (const std::string &name : c.Names) {
        TTokenStream stream;
        EXPECT_TRUE(FileTokenStream((ClassFolder / name).string(), keyWords, vcUnknown, stream)) << name;
        c.Streams.push_back(std::move(stream));
    }
    return c;
}

// The copies are named kopie_* and the solution they copy statistika.vlm.
bool IsCopy(const std::string &name) {
    return name.starts_with("kopie_") || name == "statistika.vlm";
}

TEST(Similarity, EveryCopyPairRanksAboveEveryIndependentPairWithTheThresholdBetween) {
    const TClass c = ReadClass();
    ASSERT_EQ(9u, c.Names.size());
    TSimilarityOptions all;
    all.Threshold = 0;
    const std::vector<TSimilarPair> pairs = SimilarPairs(c.Streams, all);
    ASSERT_EQ(36u, pairs.size()); // every pair, scored

    double lowestCopy = 1, highestIndependent = 0;
    size_t copies = 0;
    bool independentSeen = false;
    for (const TSimilarPair &p : pairs) {
        const bool copy = IsCopy(c.Names[p.First]) && IsCopy(c.Names[p.Second]);
        // Ranked: the highest first, so no copy pair comes after an independent one.
        EXPECT_FALSE(copy && independentSeen) << c.Names[p.First] << " ~ " << c.Names[p.Second];
        independentSeen = independentSeen || !copy;
        if (copy) {
            ++copies;
            lowestCopy = std::min(lowestCopy, p.Score);
        } else {
            highestIndependent = std::max(highestIndependent, p.Score);
        }
    }
    EXPECT_EQ(10u, copies);
    EXPECT_GE(lowestCopy, DefaultSimilarityThreshold);
    EXPECT_LT(highestIndependent, DefaultSimilarityThreshold);

    // With the default threshold exactly the copy pairs are listed.
    const std::vector<TSimilarPair> listed = SimilarPairs(c.Streams);
    EXPECT_EQ(10u, listed.size());
    for (const TSimilarPair &p : listed)
        EXPECT_TRUE(IsCopy(c.Names[p.First]) && IsCopy(c.Names[p.Second]));

    // Too many pairs: the highest are kept, and the count in all is told.
    TSimilarityOptions few;
    few.MostPairs = 3;
    few.Jobs = 3;
    size_t inAll = 0;
    const std::vector<TSimilarPair> kept = SimilarPairs(c.Streams, few, &inAll);
    EXPECT_EQ(10u, inAll);
    ASSERT_EQ(3u, kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(listed[i].First, kept[i].First);
        EXPECT_EQ(listed[i].Second, kept[i].Second);
    }
}

TEST(Similarity, RenamingRelayingAndTranslatingLeaveTheSameStream) {
    const TClass c = ReadClass();
    const auto stream = [&](const std::string &name) {
        return c
            .Streams[static_cast<size_t>(std::find(c.Names.begin(), c.Names.end(), name) - c.Names.begin())]
            .Tokens;
    };
    EXPECT_EQ(stream("statistika.vlm"), stream("kopie_prejmenovana.vlm"));
    EXPECT_EQ(stream("statistika.vlm"), stream("kopie_prelozena.vlm"));
    EXPECT_NE(stream("statistika.vlm"), stream("kopie_prehazena.vlm"));
}

// The pairs the run count leaves out before tiling could not have reached the threshold: the
// listed pairs are those that tiling every pair would list.
TEST(Similarity, LeavingPairsOutBeforeTilingLosesNone) {
    const TClass c = ReadClass();
    for (double threshold : {0.3, 0.5, 0.7, 0.9}) {
        TSimilarityOptions options;
        options.Threshold = threshold;
        options.Jobs = 2;
        std::vector<std::pair<size_t, size_t>> expected, listed;
        for (size_t i = 0; i < c.Streams.size(); ++i)
            for (size_t j = i + 1; j < c.Streams.size(); ++j)
                if (CompareStreams(c.Streams[i], c.Streams[j]).Score >= threshold)
                    expected.emplace_back(i, j);
        for (const TSimilarPair &p : SimilarPairs(c.Streams, options))
            listed.emplace_back(p.First, p.Second);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(expected, listed) << threshold;
    }
}

TEST(Similarity, FragmentsNameTheirLinesAndShortOrBrokenProgramsAreHandled) {
    const TKeyWords pseudo;
    const auto tokens = [&](const std::string &utf8) {
        return NormalisedTokens(pseudo, DocumentToCore(utf8));
    };
    // Repeated commands: many equal runs in both, each token tiled once.
    std::string body;
    for (int i = 0; i < 30; ++i)
        body += "  x := x + 1;\r\n";
    const TTokenStream a = tokens("začátek\r\n" + body + "konec");
    const TTokenStream b = tokens("začátek\r\n" + body + body + "konec");
    const TSimilarPair p = CompareStreams(a, b);
    // All but the closing word, one token too short for a run of its own.
    EXPECT_EQ(a.Tokens.size() - 1, p.SharedTokens);
    ASSERT_EQ(1u, p.Fragments.size());
    EXPECT_EQ(1, p.Fragments[0].FirstFromLine);
    EXPECT_EQ(31, p.Fragments[0].FirstToLine);
    // The generous bound counts repeated runs too, so such a pair is not left out.
    TSimilarityOptions options;
    options.Threshold = 0.6;
    EXPECT_EQ(1u, SimilarPairs({a, b}, options).size());

    // An unclosed literal ends the stream where it starts; what came before is kept.
    const TTokenStream broken = tokens("začátek\r\n  x := 1;\r\n  napiš('konec\r\nkonec");
    EXPECT_FALSE(broken.Complete);
    EXPECT_EQ(7u, broken.Tokens.size());

    // Programs below the shortest size are not compared, however alike.
    const TTokenStream tiny = tokens("začátek čti(a); čti(b); napiš(a + b); konec");
    EXPECT_TRUE(SimilarPairs({tiny, tiny}).empty());
    EXPECT_TRUE(SimilarPairs({}).empty());
}

} // namespace
