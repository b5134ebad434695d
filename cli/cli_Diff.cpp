/*
 * Lines up the expected and the got lines in three parts. Same leading lines are matched first,
 * then same trailing lines walking inward from the end. The middle is filled from a suffix table
 * of longest common subsequences and walked forward, and each same line flushes the unmatched gap
 * before it through AddGap. When one side of the middle is empty, or its table would pass MaxTable
 * cells, AddGap pairs the whole middle by position.
 */
#include "cli_Diff.h"

#include <algorithm>
#include <cstdint>

namespace {

// Bounds rowsN * colsN. The table itself holds (rowsN + 1) * (colsN + 1) four-byte cells, so about
// 16 MB at the limit.
constexpr size_t MaxTable = 4'000'000;

// Unmatched lines of both sides between two matched ones: paired as changed, the rest missing
// or extra.
void AddGap(std::vector<TDiffRow> &rows, int e0, int e1, int g0, int g1) {
    // A gap of three expected lines and one got line gives one changed row, then two missing rows.
    while (e0 < e1 && g0 < g1)
        rows.push_back({dkChanged, e0++, g0++});
    while (e0 < e1)
        rows.push_back({dkMissing, e0++, -1});
    while (g0 < g1)
        rows.push_back({dkExtra, -1, g0++});
}

} // namespace

std::vector<TDiffRow> AlignLines(const std::vector<std::string> &expected,
                                 const std::vector<std::string> &got, const TSameLine &same) {
    std::vector<TDiffRow> rows;
    const int n = static_cast<int>(expected.size()), m = static_cast<int>(got.size());
    int head = 0;
    // Same lines set aside here shrink the table; head stops at the shorter list.
    while (head < n && head < m && same(expected[head], got[head]))
        ++head;
    int tail = 0;
    // Bounded by n - head and m - head, so no line is counted in both head and tail.
    while (tail < n - head && tail < m - head && same(expected[n - 1 - tail], got[m - 1 - tail]))
        ++tail;
    for (int i = 0; i < head; ++i)
        rows.push_back({dkSame, i, i});

    const int e0 = head, e1 = n - tail, g0 = head, g1 = m - tail;
    const size_t rowsN = static_cast<size_t>(e1 - e0), colsN = static_cast<size_t>(g1 - g0);
    // With one side empty, the other side is all missing or all extra, so no table is needed.
    if (rowsN == 0 || colsN == 0 || rowsN * colsN > MaxTable) {
        AddGap(rows, e0, e1, g0, g1);
    } else {
        // lcs[i][j]: the longest common subsequence of expected[e0 + i ..] and got[g0 + j ..].
        std::vector<uint32_t> lcs((rowsN + 1) * (colsN + 1), 0);
        auto at = [&](size_t i, size_t j) -> uint32_t & { return lcs[i * (colsN + 1) + j]; };
        // Filled from the end, so at(i + 1, ...) and at(..., j + 1) are ready; the extra last row
        // and column stay zero.
        for (size_t i = rowsN; i-- > 0;)
            for (size_t j = colsN; j-- > 0;)
                at(i, j) = same(expected[e0 + i], got[g0 + j]) ? at(i + 1, j + 1) + 1
                                                               : std::max(at(i + 1, j), at(i, j + 1));
        size_t i = 0, j = 0, gapE = 0, gapG = 0;
        while (i < rowsN && j < colsN) {
            if (same(expected[e0 + i], got[g0 + j])) {
                AddGap(rows, e0 + static_cast<int>(gapE), e0 + static_cast<int>(i),
                       g0 + static_cast<int>(gapG), g0 + static_cast<int>(j));
                rows.push_back({dkSame, e0 + static_cast<int>(i), g0 + static_cast<int>(j)});
                // gapE and gapG mark where the next unmatched run begins.
                gapE = ++i;
                gapG = ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
        // The lines left after the last match, up to the trailing same lines.
        AddGap(rows, e0 + static_cast<int>(gapE), e1, g0 + static_cast<int>(gapG), g1);
    }
    for (int k = 0; k < tail; ++k)
        rows.push_back({dkSame, e1 + k, g1 + k});
    return rows;
}
