#pragma once
// Grades a class on a thread of its own with velmora-cli's judge, one submission after
// another (each one's cases spread over the cores), and hands every graded submission to the
// window's thread as it comes. Stop lets the submission under way finish and grades no more,
// so what was graded is whole; the results of a grading that was stopped or replaced never
// arrive late.

#include <functional>
#include <vector>

#include "cli_Judge.h"
#include "unt_BackgroundJob.h"

enum TGradingEnd : unsigned char { geGraded, geStopped };

class TClassGrader : public TBackgroundJob {
    Q_OBJECT
public:
    explicit TClassGrader(QObject *parent = nullptr) : TBackgroundJob(parent) {}
    ~TClassGrader() override;

    // On the window's thread: submission `index` of the list given to Start, graded, with how
    // many of all are done; and the end of the grading.
    std::function<void(size_t index, const TSubmission &graded, size_t done, size_t total)> OnGraded;
    std::function<void(TGradingEnd end)> OnFinished;

    // Grades `submissions` against `suite`; each child run gets `options`.
    void Start(const TJudgeOptions &options, const TTestSuite &suite, std::vector<TSubmission> submissions);
};
