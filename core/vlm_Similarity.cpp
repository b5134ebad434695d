// Greedy string tiling with hashed runs: each stream's runs of `shortestRun` tokens are hashed
// once, so a pair looks only at the places where such a run of the first stream also starts in
// the second, not at every pair of positions. Before the tiling, the runs two streams share
// are counted through one index of all streams; a pair sharing too few of them cannot reach
// the threshold and is not tiled, which keeps a class of hundreds within seconds.

#include "vlm_Similarity.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "vlm_ParallelFor.h"

namespace {

// The run hashes of one stream, sorted by hash, with the position each starts at.
struct TRunIndex {
    std::vector<uint64_t> Hashes; // at each position, the hash of the run starting there
    std::vector<std::pair<uint64_t, uint32_t>> Sorted;
    std::vector<std::pair<uint64_t, uint32_t>> Distinct; // each hash once, with how often it occurs
};

TRunIndex IndexRuns(const std::vector<uint32_t> &tokens, size_t run) {
    TRunIndex index;
    if (tokens.size() < run || run == 0)
        return index;
    constexpr uint64_t Base = 1000003ull;
    uint64_t power = 1;
    for (size_t i = 1; i < run; ++i)
        power *= Base;
    uint64_t h = 0;
    for (size_t i = 0; i < run; ++i)
        h = h * Base + tokens[i];
    index.Hashes.push_back(h);
    for (size_t i = run; i < tokens.size(); ++i) {
        h = (h - tokens[i - run] * power) * Base + tokens[i];
        index.Hashes.push_back(h);
    }
    for (size_t i = 0; i < index.Hashes.size(); ++i)
        index.Sorted.emplace_back(index.Hashes[i], static_cast<uint32_t>(i));
    std::sort(index.Sorted.begin(), index.Sorted.end());
    for (const auto &[hash, at] : index.Sorted)
        if (index.Distinct.empty() || index.Distinct.back().first != hash)
            index.Distinct.emplace_back(hash, 1);
        else
            ++index.Distinct.back().second;
    return index;
}

TSimilarPair Tile(const TTokenStream &a, const TRunIndex &ia, const TTokenStream &b, const TRunIndex &ib,
                  size_t run) {
    TSimilarPair pair;
    const std::vector<uint32_t> &A = a.Tokens, &B = b.Tokens;
    pair.FirstTokens = A.size();
    pair.SecondTokens = B.size();
    const size_t total = A.size() + B.size();
    std::vector<char> markedA(A.size(), 0), markedB(B.size(), 0);
    if (run == 0 || ia.Hashes.empty() || ib.Hashes.empty())
        return pair;
    for (;;) {
        size_t longest = run;
        std::vector<TSharedFragment> found;
        for (size_t i = 0; i < ia.Hashes.size(); ++i) {
            if (markedA[i])
                continue;
            const uint64_t h = ia.Hashes[i];
            auto it = std::lower_bound(ib.Sorted.begin(), ib.Sorted.end(), std::make_pair(h, uint32_t{0}));
            for (; it != ib.Sorted.end() && it->first == h; ++it) {
                const size_t j = it->second;
                // Inside a longer run that starts one token earlier: that run is the one to tile.
                if (i > 0 && j > 0 && A[i - 1] == B[j - 1] && !markedA[i - 1] && !markedB[j - 1])
                    continue;
                size_t length = 0;
                while (i + length < A.size() && j + length < B.size() && A[i + length] == B[j + length] &&
                       !markedA[i + length] && !markedB[j + length])
                    ++length;
                if (length < longest)
                    continue;
                if (length > longest) {
                    found.clear();
                    longest = length;
                }
                found.push_back({i, j, length});
            }
        }
        if (found.empty())
            break;
        for (const TSharedFragment &f : found) {
            // A run found before an overlapping one of the same length was marked is left out.
            bool free = true;
            for (size_t k = 0; k < f.Length && free; ++k)
                free = !markedA[f.First + k] && !markedB[f.Second + k];
            if (!free)
                continue;
            for (size_t k = 0; k < f.Length; ++k)
                markedA[f.First + k] = markedB[f.Second + k] = 1;
            pair.Fragments.push_back(f);
            pair.SharedTokens += f.Length;
        }
    }
    std::sort(pair.Fragments.begin(), pair.Fragments.end(),
              [](const TSharedFragment &x, const TSharedFragment &y) { return x.First < y.First; });
    for (TSharedFragment &f : pair.Fragments) {
        f.FirstFromLine = a.Lines[f.First];
        f.FirstToLine = a.Lines[f.First + f.Length - 1];
        f.SecondFromLine = b.Lines[f.Second];
        f.SecondToLine = b.Lines[f.Second + f.Length - 1];
    }
    pair.Score = total ? 2.0 * static_cast<double>(pair.SharedTokens) / static_cast<double>(total) : 0;
    return pair;
}

} // namespace

TSimilarPair CompareStreams(const TTokenStream &first, const TTokenStream &second, size_t shortestRun) {
    return Tile(first, IndexRuns(first.Tokens, shortestRun), second, IndexRuns(second.Tokens, shortestRun),
                shortestRun);
}

std::vector<TSimilarPair> SimilarPairs(const std::vector<TTokenStream> &streams,
                                       const TSimilarityOptions &options, size_t *atThreshold) {
    const size_t n = streams.size();
    const unsigned jobs = options.Jobs ? options.Jobs : std::max(1u, std::thread::hardware_concurrency());
    const size_t run = std::max<size_t>(options.ShortestRun, 1);
    std::vector<TRunIndex> indexes(n);
    ParallelFor(n, jobs, [&](size_t i) { indexes[i] = IndexRuns(streams[i].Tokens, run); });

    // How many runs each pair could pair off (a run that occurs twice in one stream and three
    // times in the other, twice), through one index from run to streams.
    std::unordered_map<uint64_t, std::vector<std::pair<uint32_t, uint32_t>>> holders;
    for (size_t i = 0; i < n; ++i)
        for (const auto &[hash, count] : indexes[i].Distinct)
            holders[hash].emplace_back(static_cast<uint32_t>(i), count);

    // A tile of L tokens holds L - run + 1 runs, each at its own places in both streams, so the
    // tokens tiles can cover are at most `run` times the runs the pair can pair off: a pair
    // below the threshold by that bound is not tiled. One row of counts at a time, so a class
    // of thousands needs no table of all pairs.
    // Rows are counted and tiled one at a time; only pairs at the threshold are kept, and of
    // them the highest MostPairs, so a class of thousands of copies stays within memory.
    const auto higher = [](const TSimilarPair &x, const TSimilarPair &y) {
        return std::tie(y.Score, x.First, x.Second) < std::tie(x.Score, y.First, y.Second);
    };
    std::vector<TSimilarPair> pairs;
    size_t reaching = 0;
    std::mutex kept;
    ParallelFor(n, jobs, [&](size_t i) {
        if (streams[i].Tokens.size() < options.ShortestProgram)
            return;
        std::vector<uint32_t> shared(n, 0);
        for (const auto &[hash, count] : indexes[i].Distinct)
            for (const auto &[j, times] : holders.at(hash))
                if (j > i)
                    shared[j] += std::min(count, times);
        std::vector<TSimilarPair> row;
        for (size_t j = i + 1; j < n; ++j) {
            if (streams[j].Tokens.size() < options.ShortestProgram)
                continue;
            const double covered = static_cast<double>(shared[j]) * static_cast<double>(run);
            const double needed = options.Threshold *
                                  static_cast<double>(streams[i].Tokens.size() + streams[j].Tokens.size()) /
                                  2;
            if ((shared[j] == 0 && options.Threshold > 0) || covered < needed)
                continue;
            TSimilarPair p = Tile(streams[i], indexes[i], streams[j], indexes[j], run);
            if (p.Score < options.Threshold)
                continue;
            p.First = i;
            p.Second = j;
            row.push_back(std::move(p));
        }
        std::lock_guard lock(kept);
        reaching += row.size();
        std::move(row.begin(), row.end(), std::back_inserter(pairs));
        if (options.MostPairs && pairs.size() > 2 * options.MostPairs) {
            std::sort(pairs.begin(), pairs.end(), higher);
            pairs.resize(options.MostPairs);
        }
    });
    std::sort(pairs.begin(), pairs.end(), higher);
    if (options.MostPairs && pairs.size() > options.MostPairs)
        pairs.resize(options.MostPairs);
    if (atThreshold)
        *atThreshold = reaching;
    return pairs;
}
