#pragma once
// The memory bound of a run. What an algorithm keeps (its variables, its array elements and
// their texts) is counted where it is stored, as a running number of bytes, so that knowing
// the total costs nothing: no walk over the stores. A store asks before it makes a large
// block (a wider element vector, a bigger hash table) and refuses with EMemoryBound when the
// block would not fit; the run then ends with a reason instead of making the machine swap.
// Texts are also checked where they are made (a concatenation), since a text doubled in a
// loop outgrows any bound long before it is stored. The algorithm's own text with its lines
// and tables is counted first, when a check or run starts (AlgorithmFootprint).
//
// The byte figures follow the allocator (64-bit glibc): a block of n bytes takes n plus its
// header, rounded up to 16, and never less than 32.

#include <cstddef>
#include <cstdint>
#include <string>

// 1 GiB: far beyond what a teaching algorithm needs, well below what makes a desktop swap.
constexpr size_t DefaultMemoryLimit = size_t(1) << 30;

// Thrown by a store or by the evaluator when what it is about to make does not fit; the run
// turns it into its failure, naming the command's line.
struct EMemoryBound {};

// The bytes of one heap block asked for with `n` bytes.
constexpr size_t HeapBlock(size_t n) {
    if (n == 0)
        return 0;
    const size_t block = (n + sizeof(size_t) + 15) & ~size_t(15);
    return block < 32 ? 32 : block;
}

// What a text keeps outside itself: nothing while it is short enough to live inside.
inline size_t TextHeap(const std::string &text) {
    return text.capacity() > 15 ? HeapBlock(text.capacity() + 1) : 0;
}

// The bytes of a hash's bucket table.
template <class Map> size_t BucketBytes(const Map &map) {
    return HeapBlock(map.bucket_count() * sizeof(void *));
}

// The bytes a hash's next bucket table takes when one more entry makes it grow (about twice
// the present one, which lives on while the entries move); 0 when it does not grow.
template <class Map> size_t GrowthOfBuckets(const Map &map) {
    if (static_cast<float>(map.size() + 1) <= map.max_load_factor() * static_cast<float>(map.bucket_count()))
        return 0;
    return HeapBlock(2 * (map.bucket_count() + 1) * sizeof(void *));
}

// The count and the bound of one pass.
struct TMemoryMeter {
    size_t Used = 0;
    size_t Limit = DefaultMemoryLimit;

    // Bytes that may still be taken.
    size_t Room() const { return Used < Limit ? Limit - Used : 0; }
    bool Over() const { return Used > Limit; }
};

// The meter of the run on this thread, for the evaluator's texts; null outside a run.
extern thread_local const TMemoryMeter *RunMemory;

// EMemoryBound unless a text of `length` bytes (with the copies of its parts made meanwhile)
// fits into what the run may still take.
inline void CheckTextRoom(size_t length) {
    if (RunMemory && length > RunMemory->Room() / 2)
        throw EMemoryBound{};
}
