#pragma once
// Runs the growth experiment of one or two algorithms on a thread of its own, size by size,
// and hands every measured point to the window's thread as it comes. Stop asks the run under
// way to end; the results of a measurement that was stopped or replaced never arrive late.

#include <QString>

#include <functional>
#include <vector>

#include "unt_BackgroundJob.h"
#include "vlm_GrowthRun.h"

// One algorithm to measure: its name as shown, the text and words to run it with, and the
// experiment.
struct TGrowthSubject {
    QString Name;
    TGrowthSetup Setup;
    TGrowthExperiment Experiment;
};

enum TMeasureEnd : unsigned char { meDone, meStopped, meFailed };

class TGrowthMeasurer : public TBackgroundJob {
    Q_OBJECT
public:
    explicit TGrowthMeasurer(QObject *parent = nullptr) : TBackgroundJob(parent) {}
    ~TGrowthMeasurer() override;

    // On the window's thread: a point of subject `subject`, with how many of all are done; and
    // the end of the measurement (after a point that failed, meFailed).
    std::function<void(int subject, const TGrowthPoint &point, int done, int total)> OnPoint;
    std::function<void(TMeasureEnd end)> OnFinished;

    void Start(std::vector<TGrowthSubject> subjects);
};
