/*
 * Runs the grading loop as the job's background work. Each submission is judged alone and handed
 * back through Deliver with its index and running count. A final Finish reports whether the list
 * ran out (geGraded) or FCancel stopped the loop first (geStopped).
 */
#include "unt_ClassGrader.h"

TClassGrader::~TClassGrader() {
    Abandon();
}

void TClassGrader::Start(const TJudgeOptions &options, const TTestSuite &suite,
                         std::vector<TSubmission> submissions) {
    Launch([this, options, suite, submissions = std::move(submissions)](unsigned generation) {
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
            // done is i + 1, so the third of five submissions arrives as index 2, done 3, total 5.
            Deliver(generation, [this, i, graded = std::move(one.front()), total] {
                if (OnGraded)
                    OnGraded(i, graded, i + 1, total);
            });
        }
        Finish(generation, [this, end] {
            if (OnFinished)
                OnFinished(end);
        });
    });
}
