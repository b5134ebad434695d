/*
 * Runs one worker thread at a time, stamped with a generation; Launch and Abandon cancel and join
 * the previous worker and raise the generation, and queued deliveries run only if theirs is still
 * current.
 */
#include "unt_BackgroundJob.h"

TBackgroundJob::~TBackgroundJob() {
    Abandon();
}

void TBackgroundJob::Join() {
    if (FWorker.joinable())
        FWorker.join();
}

void TBackgroundJob::Abandon() {
    FCancel = true;
    Join();
    ++FGeneration;
    FRunning = false;
}

void TBackgroundJob::Launch(std::function<void(unsigned generation)> work) {
    Abandon();
    FCancel = false;
    FRunning = true;
    // The generation is bound by value, so the worker's copy stays fixed while later Abandons
    // raise the member.
    FWorker = std::thread(std::move(work), FGeneration);
}

void TBackgroundJob::Deliver(unsigned generation, std::function<void()> deliver) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, deliver = std::move(deliver)] {
            if (generation == FGeneration)
                deliver();
        },
        Qt::QueuedConnection);
}

void TBackgroundJob::Finish(unsigned generation, std::function<void()> deliver) {
    Deliver(generation, [this, deliver = std::move(deliver)] {
        FRunning = false;
        deliver();
    });
}
