#pragma once
// Similarity hints for a class: every pair of algorithms compared by their normalised token
// streams (vlm_TokenStream) with greedy string tiling: the longest common runs of tokens are
// taken first, each token at most once, down to a shortest run worth telling. Runs may sit in
// any order in either stream, so moving independent commands around hides nothing. A pair's
// score is the share of both streams the runs cover. A hint, not a verdict: a teacher reads
// the shared fragments side by side.

#include <cstddef>
#include <vector>

#include "vlm_TokenStream.h"

// A run of equal tokens: at token First of the first stream and Second of the second, and
// the source lines it spans in each (1-based, both ends included).
struct TSharedFragment {
    size_t First = 0;
    size_t Second = 0;
    size_t Length = 0;
    int FirstFromLine = 0, FirstToLine = 0;
    int SecondFromLine = 0, SecondToLine = 0;
};

struct TSimilarPair {
    size_t First = 0, Second = 0; // indexes of the streams, First < Second
    double Score = 0;             // 2 * shared / (tokens of both), 0 to 1
    size_t SharedTokens = 0;
    size_t FirstTokens = 0, SecondTokens = 0;
    std::vector<TSharedFragment> Fragments; // in the first stream's order
};

// The score at which a pair is listed: copies, even with renamed variables and moved
// commands, score well above it; independent solutions of one small task stay below.
constexpr double DefaultSimilarityThreshold = 0.8;
// The shortest run of tokens that counts as shared; shorter ones (one assignment, a loop
// header) are what any two solutions have in common.
constexpr size_t DefaultShortestRun = 8;

// Programs shorter than this many tokens are not compared: a task that small ("read two
// numbers, write their sum") has one way to write it, and every pair would look copied.
constexpr size_t DefaultShortestProgram = 40;

constexpr size_t DefaultMostPairs = 1000;

struct TSimilarityOptions {
    double Threshold = DefaultSimilarityThreshold;
    size_t ShortestRun = DefaultShortestRun;
    size_t ShortestProgram = DefaultShortestProgram;
    unsigned Jobs = 0; // threads; 0: one per core
    // The most pairs kept, the highest; 0: all. A class of many copies has pairs by the
    // hundred thousand, more than anyone reads and than memory should hold.
    size_t MostPairs = DefaultMostPairs;
};

// The pairs scoring at least the threshold, the highest first (equal scores in index order),
// at most options.MostPairs of them; `atThreshold` learns how many reached it in all.
std::vector<TSimilarPair> SimilarPairs(const std::vector<TTokenStream> &streams,
                                       const TSimilarityOptions &options = {}, size_t *atThreshold = nullptr);

// One pair scored, whatever its score.
TSimilarPair CompareStreams(const TTokenStream &first, const TTokenStream &second,
                            size_t shortestRun = DefaultShortestRun);
