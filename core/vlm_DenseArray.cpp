#include "vlm_DenseArray.h"

namespace {

// How far beyond the filled range a new coordinate may stand and still widen it: as far as
// the range is long again, and a little for small arrays.
constexpr int64_t Slack = 1024;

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

// Widens the range to take `coordinate` when it stands near enough; false when it does not.
// Outliers that the wider range covers move into it.
bool TDenseArray::Reach(int64_t coordinate) {
    const auto size = static_cast<int64_t>(FValues.size());
    if (size == 0) {
        FLow = coordinate;
        FValues.resize(1);
    } else if (coordinate >= FLow + size) {
        if (coordinate - FLow >= 2 * size + Slack)
            return false;
        FValues.resize(static_cast<size_t>(coordinate - FLow + 1));
    } else {
        const int64_t extra = FLow - coordinate;
        if (extra > size + Slack)
            return false;
        std::vector<TCompactValue> wider(static_cast<size_t>(size + extra));
        for (int64_t i = 0; i < size; ++i)
            wider[static_cast<size_t>(i + extra)] = std::move(FValues[static_cast<size_t>(i)]);
        FValues = std::move(wider);
        FLow = coordinate;
    }
    for (auto it = FOutliers.begin(); it != FOutliers.end();) {
        if (!Covers(it->first)) {
            ++it;
            continue;
        }
        FValues[static_cast<size_t>(it->first - FLow)] = std::move(it->second);
        it = FOutliers.erase(it);
    }
    return true;
}

void TDenseArray::Set(int32_t coordinate, const Value &value) {
    if (Covers(coordinate) || Reach(coordinate))
        FValues[static_cast<size_t>(coordinate - FLow)].Set(value);
    else
        FOutliers[coordinate].Set(value);
}
