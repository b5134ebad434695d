#pragma once
// Checking the active document while the user types. A short while after the last change the
// text is checked by an algorithm component of its own, on a thread of its own, so typing
// never waits for a check and a check can run beside a run of the main component. A newer
// text stops a check under way; only the result of the latest text is reported.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "vlm_Algorithm.h"
#include "vlm_CheckedCommands.h"

class TfrmEditor;

class TLiveCheck : public QObject {
    Q_OBJECT
public:
    // The pause after the last keystroke before a check starts, in milliseconds.
    static constexpr int Delay = 500;

    // `keyWords` is the main component's set; each check takes a copy of it.
    TLiveCheck(const TKeyWords &keyWords, QObject *parent = nullptr);
    ~TLiveCheck() override;

    bool Enabled() const { return FEnabled; }
    // Off: no more checks, and the marks of earlier ones are removed.
    void SetEnabled(bool enabled);
    void SetDelay(int milliseconds) { FTimer->setInterval(milliseconds); }

    // The document changed (or became the active one): check it after the delay.
    void Schedule(TfrmEditor *editor);
    // Checks at once (after the delay's end, and for tests).
    void CheckNow();
    // Stops a check under way and waits for it to end (before the error texts change); the
    // document is checked again after the delay.
    void Quiet();
    // Whether a check is waiting or under way.
    bool Pending() const;
    // Whether a check has been handed to the thread and has not ended yet.
    bool Checking() const;
    int ChecksDone() const { return FChecksDone; }

signals:
    // The result for `editor`'s text as it was handed over: line 0 when it has no error.
    void Checked(TfrmEditor *editor, int line, int column, const QString &message);
    // The same check's commands; null when it failed.
    void CommandsChecked(TfrmEditor *editor, std::shared_ptr<const TCheckedAlgorithm> commands);

private:
    struct TRequest {
        std::string Utf8; // the document's text, made into lines on the thread
        TKeyWords KeyWords;
        unsigned Generation = 0;
    };
    void ThreadBody();
    void Deliver(unsigned generation, int line, int column, const QString &message,
                 std::shared_ptr<const TCheckedAlgorithm> commands);

    const TKeyWords &FKeyWords;
    QTimer *FTimer;
    QPointer<TfrmEditor> FEditor;
    bool FEnabled = true;
    unsigned FGeneration = 0; // of the latest text handed over (main thread)
    int FChecksDone = 0;

    std::unique_ptr<TAlgorithm> FChecker; // touched by the thread only, after creation
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::unique_ptr<TRequest> FRequest; // the next text to check; guarded by FMutex
    bool FChecking = false;             // guarded by FMutex
    bool FQuit = false;                 // guarded by FMutex
    std::thread FThread;
};
