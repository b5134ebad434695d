/*
 * Measures each subject's sizes in turn inside a background job, posting every point to OnPoint
 * tagged with the job's generation, then reports how it ended through OnFinished. A cancel stops
 * the run at once, and the first failed point ends it after being delivered.
 */
#include "unt_GrowthMeasurer.h"

TGrowthMeasurer::~TGrowthMeasurer() {
    Abandon();
}

void TGrowthMeasurer::Start(std::vector<TGrowthSubject> subjects) {
    int total = 0;
    // Counted up front, so `total` in OnPoint stays fixed while `done` climbs.
    for (const TGrowthSubject &s : subjects)
        total += static_cast<int>(s.Experiment.Sizes.size());
    Launch([this, subjects = std::move(subjects), total](unsigned generation) {
        int done = 0;
        TMeasureEnd end = meDone;
        for (size_t s = 0; s < subjects.size() && end == meDone; ++s) {
            TGrowthSetup setup = subjects[s].Setup;
            // Each point's run polls the job's cancel flag.
            setup.Cancel = &FCancel;
            for (int n : subjects[s].Experiment.Sizes) {
                TGrowthPoint point = RunGrowthPoint(setup, subjects[s].Experiment, n);
                // A cancelled point is neither counted nor delivered.
                if (point.End == geCancelled || FCancel) {
                    end = meStopped;
                    break;
                }
                ++done;
                // A failed point is still shown, then the run ends as meFailed.
                const bool failed = point.End != geDone;
                Deliver(generation, [this, s, point = std::move(point), done, total] {
                    if (OnPoint)
                        OnPoint(static_cast<int>(s), point, done, total);
                });
                if (failed) {
                    end = meFailed;
                    break;
                }
            }
        }
        Finish(generation, [this, end] {
            if (OnFinished)
                OnFinished(end);
        });
    });
}
