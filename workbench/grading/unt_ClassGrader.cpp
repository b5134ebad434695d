#include "unt_ClassGrader.h"

TClassGrader::~TClassGrader() {
    Abandon();
}

void TClassGrader::Join() {
    if (FWorker.joinable())
        FWorker.join();
}

void TClassGrader::Stop() {
    FCancel = true;
}

void TClassGrader::Abandon() {
    FCancel = true;
    Join();
    ++FGeneration;
    FRunning = false;
}

void TClassGrader::Start(const TJudgeOptions &options, const TTestSuite &suite,
                         std::vector<TSubmission> submissions) {
    Abandon();
    FCancel = false;
    FRunning = true;
    const unsigned generation = FGeneration;
    FWorker = std::thread([this, options, suite, submissions = std::move(submissions), generation] {
        TGradingEnd end = geGraded;
        const size_t total = submissions.size();
        for (size_t i = 0; i < total; ++i) {
            if (FCancel) {
                end = geStopped;
                break;
            }
            // One at a time, so a Stop waits for one submission's cases at most.
            std::vector<TSubmission> one{submissions[i]};
            JudgeSubmissions(options, suite, one);
            QMetaObject::invokeMethod(
                this,
                [this, generation, i, graded = std::move(one.front()), total] {
                    if (generation == FGeneration && OnGraded)
                        OnGraded(i, graded, i + 1, total);
                },
                Qt::QueuedConnection);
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
