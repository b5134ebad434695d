#include "vlm_DenseArray.h"

namespace {

// How far beyond the filled range a new coordinate may stand and still widen it: as far as
// the range is long again, and a little for small arrays.
constexpr int64_t Slack = 1024;

} // namespace

Value *TDenseArray::Find(int32_t coordinate) {
    if (Covers(coordinate)) {
        const size_t i = static_cast<size_t>(coordinate - FLow);
        return FPresent[i] ? &FValues[i] : nullptr;
    }
    if (FOutliers.empty())
        return nullptr;
    auto it = FOutliers.find(coordinate);
    return it == FOutliers.end() ? nullptr : &it->second;
}

// Widens the range to take `coordinate` when it stands near enough; false when it does not.
// Outliers that the wider range covers move into it.
bool TDenseArray::Reach(int64_t coordinate) {
    const auto size = static_cast<int64_t>(FValues.size());
    if (size == 0) {
        FLow = coordinate;
        FValues.resize(1);
        FPresent.resize(1);
    } else if (coordinate >= FLow + size) {
        if (coordinate - FLow >= 2 * size + Slack)
            return false;
        FValues.resize(static_cast<size_t>(coordinate - FLow + 1));
        FPresent.resize(FValues.size());
    } else {
        const int64_t extra = FLow - coordinate;
        if (extra > size + Slack)
            return false;
        FValues.insert(FValues.begin(), static_cast<size_t>(extra), Value());
        FPresent.insert(FPresent.begin(), static_cast<size_t>(extra), 0);
        FLow = coordinate;
    }
    for (auto it = FOutliers.begin(); it != FOutliers.end();) {
        if (!Covers(it->first)) {
            ++it;
            continue;
        }
        const size_t i = static_cast<size_t>(it->first - FLow);
        FValues[i] = std::move(it->second);
        FPresent[i] = 1;
        it = FOutliers.erase(it);
    }
    return true;
}

Value &TDenseArray::Get(int32_t coordinate, bool &created) {
    if (!Covers(coordinate) && !Reach(coordinate)) {
        auto [it, inserted] = FOutliers.try_emplace(coordinate);
        created = inserted;
        return it->second;
    }
    const size_t i = static_cast<size_t>(coordinate - FLow);
    created = !FPresent[i];
    FPresent[i] = 1;
    return FValues[i];
}
