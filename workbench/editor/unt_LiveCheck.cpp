#include "unt_LiveCheck.h"

#include "frm_Editor.h"
#include "unt_CoreText.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"

#include <algorithm>

#ifdef __linux__
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

TLiveCheck::TLiveCheck(const TKeyWords &keyWords, QObject *parent)
    : QObject(parent), FKeyWords(keyWords), FTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("LiveCheck"));
    FTimer->setSingleShot(true);
    FTimer->setInterval(Delay);
    connect(FTimer, &QTimer::timeout, this, &TLiveCheck::CheckNow);
    // Named like the run's component: its error texts come from the same section.
    FChecker = std::make_unique<TAlgorithm>("algAlgorithm");
    FThread = std::thread([this] { ThreadBody(); });
}

TLiveCheck::~TLiveCheck() {
    {
        std::lock_guard lock(FMutex);
        FQuit = true;
        FRequest.reset();
    }
    FChecker->Stop();
    FChanged.notify_all();
    FThread.join();
}

void TLiveCheck::SetEnabled(bool enabled) {
    FEnabled = enabled;
    if (!enabled) {
        FTimer->stop();
        ++FGeneration; // a result under way is old news
        {
            std::lock_guard lock(FMutex);
            FRequest.reset();
        }
        FChecker->Stop();
        if (FEditor)
            emit Checked(FEditor, 0, 0, QString());
    } else if (FEditor) {
        FTimer->start();
    }
}

void TLiveCheck::Schedule(TfrmEditor *editor) {
    FEditor = editor;
    ++FGeneration; // whatever is under way checks an older text
    if (!FEnabled || !editor)
        return;
    FChecker->Stop();
    FTimer->start();
}

void TLiveCheck::CheckNow() {
    FTimer->stop();
    if (!FEnabled || !FEditor)
        return;
    auto request = std::make_unique<TRequest>();
    // Only a copy of the text's bytes here: converting and splitting a long text would keep
    // the next keystroke waiting.
    request->Utf8 = FEditor->Utf8Text();
    request->KeyWords.Assign(FKeyWords);
    request->Generation = ++FGeneration;
    {
        std::lock_guard lock(FMutex);
        FRequest = std::move(request);
    }
    FChecker->Stop(); // a check of an older text ends at its next command
    FChanged.notify_all();
}

void TLiveCheck::Quiet() {
    {
        std::lock_guard lock(FMutex);
        FRequest.reset();
    }
    FChecker->Stop();
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [this] { return !FChecking; });
    }
    // What was dropped is checked again, with the texts of then.
    ++FGeneration;
    if (FEnabled && FEditor)
        FTimer->start();
}

bool TLiveCheck::Pending() const {
    std::lock_guard lock(FMutex);
    return FTimer->isActive() || FChecking || FRequest;
}

bool TLiveCheck::Checking() const {
    std::lock_guard lock(FMutex);
    return FChecking || FRequest;
}

void TLiveCheck::ThreadBody() {
#ifdef __linux__
    // Below the window's priority: where the two share a core, a key goes first. Linux gives
    // each thread a nice value of its own; if it cannot be changed, the check runs as it is.
    const pid_t self = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(self));
    if (errno == 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(self), std::min(nice + 5, 19));
#endif
    std::unique_lock lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FQuit || FRequest; });
        if (FQuit)
            return;
        std::unique_ptr<TRequest> request = std::move(FRequest);
        FChecking = true;
        lock.unlock();

        int line = 0, column = 0;
        std::string message;
        TAlgorithm &a = *FChecker;
        a.KeyWords().Assign(request->KeyWords);
        a.Algoritmus = TfrmEditor::CoreLinesOf(request->Utf8);
        a.OnCompileError = [&](TAlgorithm &, const std::string &msg, int, int l, int c) {
            if (line == 0) {
                line = l;
                column = c;
                message = msg;
            }
        };
        bool stopped = false;
        try {
            a.SetMode(mdControl);
            a.Execute();
            stopped = a.StopRequested() && line == 0;
        } catch (const std::exception &) {
            // Error 0 (an empty text) came through the event already.
        }
        const unsigned generation = request->Generation;
        const QString text = FromCore(message);
        std::shared_ptr<const TCheckedAlgorithm> commands = line == 0 ? a.CheckedCommands() : nullptr;
        if (!stopped)
            QMetaObject::invokeMethod(
                this,
                [this, generation, line, column, text, commands] {
                    Deliver(generation, line, column, text, commands);
                },
                Qt::QueuedConnection);

        lock.lock();
        FChecking = false;
        FChanged.notify_all();
    }
}

void TLiveCheck::Deliver(unsigned generation, int line, int column, const QString &message,
                         std::shared_ptr<const TCheckedAlgorithm> commands) {
    // A result for a text that has changed since, or from before live checking was switched
    // off, is dropped; the newer text's check follows.
    if (generation != FGeneration || !FEnabled || !FEditor)
        return;
    ++FChecksDone;
    emit Checked(FEditor, line, column, message);
    if (FEditor)
        emit CommandsChecked(FEditor, std::move(commands));
}
