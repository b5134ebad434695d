#include "unt_GrowthMeasurer.h"

TGrowthMeasurer::~TGrowthMeasurer() {
    FCancel = true;
    Join();
}

void TGrowthMeasurer::Join() {
    if (FWorker.joinable())
        FWorker.join();
}

void TGrowthMeasurer::Stop() {
    FCancel = true;
}

void TGrowthMeasurer::Abandon() {
    FCancel = true;
    Join();
    ++FGeneration;
    FRunning = false;
}

void TGrowthMeasurer::Start(std::vector<TGrowthSubject> subjects) {
    FCancel = true;
    Join();
    FCancel = false;
    FRunning = true;
    const unsigned generation = ++FGeneration;
    int total = 0;
    for (const TGrowthSubject &s : subjects)
        total += static_cast<int>(s.Experiment.Sizes.size());
    FWorker = std::thread([this, subjects = std::move(subjects), generation, total] {
        int done = 0;
        TMeasureEnd end = meDone;
        for (size_t s = 0; s < subjects.size() && end == meDone; ++s) {
            TGrowthSetup setup = subjects[s].Setup;
            setup.Cancel = &FCancel;
            for (int n : subjects[s].Experiment.Sizes) {
                TGrowthPoint point = RunGrowthPoint(setup, subjects[s].Experiment, n);
                if (point.End == geCancelled || FCancel) {
                    end = meStopped;
                    break;
                }
                ++done;
                const bool failed = point.End != geDone;
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, s, point = std::move(point), done, total] {
                        if (generation == FGeneration && OnPoint)
                            OnPoint(static_cast<int>(s), point, done, total);
                    },
                    Qt::QueuedConnection);
                if (failed) {
                    end = meFailed;
                    break;
                }
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, end] {
                if (generation != FGeneration)
                    return;
                FRunning = false;
                if (OnFinished)
                    OnFinished(end);
            },
            Qt::QueuedConnection);
    });
}
