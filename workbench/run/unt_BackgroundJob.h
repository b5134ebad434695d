#pragma once
// A piece of work on a thread of its own that hands its results to the window's thread as
// they come (the growth measurement, the grading of a class). Stop asks the work under way to
// end; Abandon also waits for it, and from then on nothing of it arrives: every result and
// the end carry the generation they were started in, and a newer start or an Abandon drops
// the older ones.

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

class TBackgroundJob : public QObject {
public:
    explicit TBackgroundJob(QObject *parent = nullptr) : QObject(parent) {}
    // A derived job abandons its work in its own destructor, while its members still live.
    ~TBackgroundJob() override;

    void Stop() { FCancel = true; }
    void Abandon();
    bool Running() const { return FRunning; }

protected:
    // Abandons the work under way, then runs `work` on the job's thread with its generation.
    void Launch(std::function<void(unsigned generation)> work);
    // On the window's thread: `deliver`, unless the work of `generation` was abandoned by then.
    void Deliver(unsigned generation, std::function<void()> deliver);
    // As Deliver, for the work's end: the job is no longer running when `deliver` runs.
    void Finish(unsigned generation, std::function<void()> deliver);

    std::atomic<bool> FCancel{false};

private:
    void Join();
    std::thread FWorker;
    unsigned FGeneration = 0;
    bool FRunning = false;
};
