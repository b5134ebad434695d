#include "vlm_DenseArray.h"

#include <algorithm>

namespace {

// How far beyond the filled range a new coordinate may stand and still widen it: as far as
// the range is long again, and a little for small arrays.
constexpr int64_t Slack = 1024;

size_t VectorBytes(size_t capacity) {
    return HeapBlock(capacity * sizeof(TCompactValue));
}

// One entry of a hash of 32-bit keys: the link, the key and the value.
constexpr size_t OutlierNode = HeapBlock(sizeof(void *) + 8 + sizeof(TCompactValue));

} // namespace

const TCompactValue *TDenseArray::Slot(int32_t coordinate) const {
    if (Covers(coordinate))
        return &FValues[static_cast<size_t>(coordinate - FLow)];
    if (FOutliers.empty())
        return nullptr;
    auto it = FOutliers.find(coordinate);
    return it == FOutliers.end() ? nullptr : &it->second;
}

bool TDenseArray::FindOutlier(int32_t coordinate, Value &value) const {
    const TCompactValue *slot = Slot(coordinate);
    return slot && slot->GetInto(value);
}

bool TDenseArray::Contains(int32_t coordinate) const {
    const TCompactValue *slot = Slot(coordinate);
    return slot && slot->Present();
}

// Makes room for `needed` values, twice the present room where the bound allows it. The new
// block and the old one live side by side while the values move, so the new one alone must
// fit into what is left.
void TDenseArray::Grow(size_t needed, TMemoryMeter &meter) {
    const size_t old = FValues.capacity();
    if (needed <= old)
        return;
    const size_t room = meter.Room();
    size_t wanted = std::max(needed, 2 * old);
    if (VectorBytes(wanted) > room)
        wanted = std::max(needed, room / sizeof(TCompactValue) * 15 / 16);
    if (VectorBytes(wanted) > room)
        throw EMemoryBound{};
    FValues.reserve(wanted);
    meter.Used = meter.Used + VectorBytes(FValues.capacity()) - VectorBytes(old);
}

// Widens the range to take `coordinate` when it stands near enough; false when it does not.
// Outliers that the wider range covers move into it.
bool TDenseArray::Reach(int64_t coordinate, TMemoryMeter &meter) {
    const auto size = static_cast<int64_t>(FValues.size());
    if (size != 0 && coordinate == FLow + size && FValues.size() < FValues.capacity() && FOutliers.empty()) {
        FValues.emplace_back(); // the next element of an array filled upwards, within its room
        return true;
    }
    if (size == 0) {
        Grow(1, meter);
        FLow = coordinate;
        FValues.resize(1);
    } else if (coordinate >= FLow + size) {
        if (coordinate - FLow >= 2 * size + Slack)
            return false;
        Grow(static_cast<size_t>(coordinate - FLow + 1), meter);
        FValues.resize(static_cast<size_t>(coordinate - FLow + 1));
    } else {
        int64_t extra = FLow - coordinate;
        if (extra > size + Slack)
            return false;
        // An array filled downwards (a[-i]) would move every value at every step; room for
        // as many again below keeps that to a few moves in all. The slots below stay empty.
        if (extra < size && VectorBytes(static_cast<size_t>(2 * size)) <= meter.Room())
            extra = size;
        const size_t wider_size = static_cast<size_t>(size + extra);
        if (VectorBytes(wider_size) > meter.Room())
            throw EMemoryBound{};
        std::vector<TCompactValue> wider(wider_size);
        for (int64_t i = 0; i < size; ++i)
            wider[static_cast<size_t>(i + extra)] = std::move(FValues[static_cast<size_t>(i)]);
        meter.Used = meter.Used + VectorBytes(wider.capacity()) - VectorBytes(FValues.capacity());
        FValues = std::move(wider);
        FLow -= extra;
    }
    for (auto it = FOutliers.begin(); it != FOutliers.end();) {
        if (!Covers(it->first)) {
            ++it;
            continue;
        }
        FValues[static_cast<size_t>(it->first - FLow)] = std::move(it->second);
        it = FOutliers.erase(it);
        meter.Used -= OutlierNode;
    }
    return true;
}

TCompactValue &TDenseArray::Outlier(int32_t coordinate, TMemoryMeter &meter) {
    auto it = FOutliers.find(coordinate);
    if (it != FOutliers.end())
        return it->second;
    const size_t buckets = BucketBytes(FOutliers);
    if (OutlierNode + GrowthOfBuckets(FOutliers) > meter.Room())
        throw EMemoryBound{};
    TCompactValue &slot = FOutliers[coordinate];
    meter.Used = meter.Used + OutlierNode + BucketBytes(FOutliers) - buckets;
    return slot;
}

void TDenseArray::Set(int32_t coordinate, const Value &value, TMemoryMeter &meter) {
    if (Covers(coordinate) || Reach(coordinate, meter))
        FValues[static_cast<size_t>(coordinate - FLow)].Set(value, meter);
    else
        Outlier(coordinate, meter).Set(value, meter);
}
