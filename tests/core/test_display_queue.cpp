// The display queue between a run and its host, and the stop-mark snapshot: on their own, and
// under a component whose host applies the queue on a thread of its own. That host applies
// only when the worker waits for it, so what a batch holds, and so the trace, is the same in
// every run; the trace shows what the host had applied when the worker stopped for a pause,
// a read, an error or the end.

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <map>
#include <thread>

#include "algorithm_harness.h"
#include "vlm_DisplayQueue.h"
#include "vlm_StopMarkSnapshot.h"

namespace {

std::string Describe(const TDisplayEvent &e) {
    switch (e.Kind) {
    case dkWrite:
        return "write " + Escaped(e.Text);
    case dkVariable:
        return "var " + Escaped(e.Text) + "\t" + KindName(e.Val) + "\t" + Escaped(ValueToText(e.Val));
    case dkElement: {
        std::string c;
        for (size_t i = 0; i < e.Coords.size(); ++i)
            c += (i ? "," : "") + std::to_string(e.Coords[i]);
        return "elem " + Escaped(e.Text) + "\t" + c + "\t" + KindName(e.Val) + "\t" +
               Escaped(ValueToText(e.Val));
    }
    }
    return "?";
}

std::vector<std::string> Describe(const std::vector<TDisplayEvent> &batch) {
    std::vector<std::string> lines;
    for (const TDisplayEvent &e : batch)
        lines.push_back(Describe(e));
    return lines;
}

// A host thread that applies the queue into the recorder's trace when the worker waits for
// it, or at every wake-up when `Eager`.
class TQueueHost {
public:
    TQueueHost(TDisplayQueue &queue, TRecorder &recorder, bool eager = false)
        : Q(queue), R(recorder), FEager(eager) {
        Q.OnWake = [this](bool urgent) {
            std::lock_guard lock(FMutex);
            if (urgent || FEager)
                ++FWakes;
            FChanged.notify_all();
        };
        FThread = std::thread([this] { Loop(); });
    }
    ~TQueueHost() {
        {
            std::lock_guard lock(FMutex);
            FQuit = true;
        }
        FChanged.notify_all();
        FThread.join();
        Q.OnWake = nullptr;
    }
    std::atomic<int> FailAtBatch{-1}; // the batch (counted from 0) whose applying fails
    std::atomic<int> Batches{0};

private:
    void Loop() {
        std::unique_lock lock(FMutex);
        for (;;) {
            FChanged.wait(lock, [this] { return FWakes > 0 || FQuit; });
            if (FQuit)
                return;
            FWakes = 0;
            lock.unlock();
            const std::vector<TDisplayEvent> batch = Q.Take();
            if (!batch.empty()) {
                if (Batches++ == FailAtBatch)
                    Q.Fail("the panel is gone");
                else
                    for (const TDisplayEvent &e : batch)
                        R.Add(Describe(e));
                Q.Applied();
            }
            lock.lock();
        }
    }

    TDisplayQueue &Q;
    TRecorder &R;
    bool FEager;
    std::mutex FMutex;
    std::condition_variable FChanged;
    int FWakes = 0;
    bool FQuit = false;
    std::thread FThread;
};

// A component with a display queue and a stop-mark snapshot; handlers run on the worker.
struct TQueued {
    TDisplayQueue Queue;
    TStopMarkSnapshot Marks;
    TRecorder R;
    std::unique_ptr<TAlgorithm> A = std::make_unique<TAlgorithm>();
    std::unique_ptr<TQueueHost> Host;

    explicit TQueued(const std::string &source, size_t capacity = 65536, bool eager = false)
        : Queue(capacity) {
        R.TraceBefore = false;
        R.Attach(*A);
        A->DisplayQueue = &Queue;
        A->StopMarks = &Marks;
        A->Algoritmus = SourceLines(source);
        Host = std::make_unique<TQueueHost>(Queue, R, eager);
    }
    ~TQueued() {
        A.reset(); // the worker ends before the host and the queue go
        Host.reset();
    }
    std::vector<std::string> Trace() {
        std::lock_guard lock(R.Mutex);
        return R.Trace;
    }
};

} // namespace

TEST(RunDisplayQueue, KeepsWritesInOrderAndEachVariableAndCellAtItsFirstPlace) {
    TDisplayQueue q;
    EXPECT_EQ(q.Variable("x", Value(1)), dwApplied);
    q.Write("a");
    q.Element("p", {1}, Value(1));
    q.Variable("X", Value(2)); // names match without regard to case; the first spelling stays
    q.Element("P", {1}, Value(2));
    q.Element("p", {2}, Value(3));
    q.Element("p", {1, 2}, Value(4)); // other coordinates, another cell
    q.Write("a");                     // written lines never merge
    q.Variable(W("ž"), Value(5));
    q.Variable(W("Ž"), Value(6)); // Czech letters match by case too
    const std::vector<std::string> expected = {
        "var x\tint\t2",       "write a", "elem p\t1\tint\t2", "elem p\t2\tint\t3",
        "elem p\t1,2\tint\t4", "write a", "var ž\tint\t6"};
    EXPECT_EQ(Describe(q.Take()), expected);
    q.Applied();
    // After a take, the next change is a new event even for a known name.
    q.Variable("x", Value(7));
    EXPECT_EQ(Describe(q.Take()), (std::vector<std::string>{"var x\tint\t7"}));
}

// Thousands of cells and variables over several batches: each batch holds every cell changed
// since the last take once, at its latest value, in the order of its first change; a variable
// and an element of the same name, and elements of one, two and three coordinates, are never
// taken for each other, also when each batch is filled into the storage of the one before.
TEST(RunDisplayQueue, ManyCellsOverManyBatchesEachOnceAtTheirLatestValue) {
    TDisplayQueue q;
    for (int batch = 0; batch < 3; ++batch) {
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 3000; ++i) {
                const int v = batch * 100000 + round * 10000 + i;
                q.Element(i % 2 ? "p" : "P", {i}, Value(v));
                q.Element("m", {i / 50, i % 50}, Value(v));
            }
        q.Variable("p", Value(batch));
        q.Element("p", {1, 0}, Value(-1));
        q.Element("p", {1, 0, 0}, Value(-2));
        q.Element("p", {1, 0, 0}, Value(-3));
        std::vector<TDisplayEvent> taken = q.Take();
        const std::vector<std::string> got = Describe(taken);
        q.Applied(std::move(taken)); // the next batch fills this one's storage
        ASSERT_EQ(got.size(), 2 * 3000u + 3);
        for (int i = 0; i < 3000; ++i) {
            const int v = batch * 100000 + 10000 + i;
            ASSERT_EQ(got[2 * i], std::string(i % 2 ? "elem p\t" : "elem P\t") + std::to_string(i) +
                                      "\tint\t" + std::to_string(v));
            ASSERT_EQ(got[2 * i + 1], "elem m\t" + std::to_string(i / 50) + "," + std::to_string(i % 50) +
                                          "\tint\t" + std::to_string(v));
        }
        EXPECT_EQ(got[6000], "var p\tint\t" + std::to_string(batch));
        EXPECT_EQ(got[6001], "elem p\t1,0\tint\t-1");
        EXPECT_EQ(got[6002], "elem p\t1,0,0\tint\t-3");
    }
}

// Cells of one coordinate find their slots in a row per array, others in a table; when the
// rows' budget refuses an array more room, its cells beyond the row go to the table. Against a
// plain model, over several batches: every cell once, at its latest value, in the order of its
// first change, whichever of the two holds its slot.
TEST(RunDisplayQueue, CellsInRowsAndInTheTableAlikeWhenTheRowsBudgetRunsOut) {
    const int32_t limit = int32_t(TDisplaySlots::DenseLimit);
    TDisplayQueue q;
    // a's row grows to 128 slots; b's takes DenseLimit; c is refused any (the budget would be
    // overdrawn); a's row grows to 600,001, d's to 1,001, and a's is refused the step to
    // DenseLimit: a has cells in its row and in the table.
    const std::vector<std::pair<std::string, int32_t>> setup = {
        {"a", 100}, {"b", limit - 1}, {"c", limit - 1}, {"a", 600000}, {"d", 1000}, {"a", limit - 1}};
    static_assert(TDisplaySlots::DenseBudget == 2 * TDisplaySlots::DenseLimit);
    const std::vector<int32_t> coordinates = {-3,     0,      5,         127,   128,
                                              600000, 600001, limit - 1, limit, INT32_MAX};
    const std::vector<std::string> names = {"a", "b", "c"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int batch = 0; batch < 4; ++batch) {
        std::vector<std::string> order; // the model: keys by first change, and their latest line
        std::map<std::string, std::string> latest;
        auto put = [&](const std::string &name, const TArrayOfInteger &coords, int v) {
            std::string c;
            for (size_t i = 0; i < coords.size(); ++i)
                c += (i ? "," : "") + std::to_string(coords[i]);
            const std::string key = (coords.empty() ? "var " : "elem ") + name + "\t" + c;
            if (latest.try_emplace(key).second)
                order.push_back(key);
            latest[key] = coords.empty() ? "var " + name + "\tint\t" + std::to_string(v)
                                         : "elem " + name + "\t" + c + "\tint\t" + std::to_string(v);
            if (coords.empty())
                q.Variable(name, Value(v));
            else
                q.Element(name, coords, Value(v));
        };
        if (batch == 0)
            for (const auto &[name, coordinate] : setup)
                put(name, {coordinate}, -1);
        for (int i = 0; i < 3000; ++i) {
            const std::string &name = names[next(3)];
            const int32_t first = coordinates[next(uint32_t(coordinates.size()))];
            switch (next(4)) {
            case 0:
                put(name, {}, i);
                break;
            case 1:
                put(name, {first, 7}, i);
                break;
            default:
                put(name, {first}, i);
            }
        }
        std::vector<std::string> expected;
        for (const std::string &key : order)
            expected.push_back(latest[key]);
        std::vector<TDisplayEvent> taken = q.Take();
        EXPECT_EQ(Describe(taken), expected) << "batch " << batch;
        q.Applied(std::move(taken));
    }
}

TEST(RunDisplayQueue, AFullQueueMakesTheWorkerWaitAndLosesNothing) {
    TDisplayQueue q(8);
    TRecorder r;
    std::atomic<bool> sawWaiting{false};
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(q.Write(std::to_string(i)), dwApplied);
        EXPECT_EQ(q.WaitApplied(), dwApplied);
    });
    size_t taken = 0;
    std::vector<std::string> all;
    while (taken < 1000) {
        if (q.WorkerWaiting())
            sawWaiting = true;
        for (const TDisplayEvent &e : q.Take()) {
            all.push_back(e.Text);
            ++taken;
        }
        q.Applied();
        std::this_thread::yield();
    }
    worker.join();
    ASSERT_EQ(all.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(all[i], std::to_string(i));
    EXPECT_TRUE(sawWaiting);
}

TEST(RunDisplayQueue, WaitsEndOnAbortAndReportAFailure) {
    TDisplayQueue q(1);
    q.Write("a");
    std::thread aborted([&] {
        EXPECT_EQ(q.Write("b"), dwAborted); // full: waits until the host goes
    });
    while (!q.WorkerWaiting())
        std::this_thread::yield();
    q.Abort();
    aborted.join();
    EXPECT_EQ(q.WaitApplied(), dwAborted);

    TDisplayQueue f;
    f.Write("a");
    f.Take();
    f.Fail("boom");
    EXPECT_EQ(f.WaitApplied(), dwFailed);
    EXPECT_EQ(f.Failure(), "boom");
    f.Reset();
    f.Applied();
    EXPECT_EQ(f.WaitApplied(), dwApplied);
}

TEST(RunStopMarkSnapshot, FollowsEveryReplacement) {
    TStopMarkSnapshot marks;
    EXPECT_TRUE(marks.Empty());
    EXPECT_FALSE(marks.Has(3));
    marks.Replace({5, 3, 3});
    EXPECT_TRUE(marks.Has(3));
    EXPECT_TRUE(marks.Has(5));
    EXPECT_FALSE(marks.Has(4));
    marks.Replace({4});
    EXPECT_FALSE(marks.Has(3));
    EXPECT_TRUE(marks.Has(4));
    marks.Replace({});
    EXPECT_TRUE(marks.Empty());
    EXPECT_FALSE(marks.Has(4));
}

// Every event before a read, an error and the end is applied by then, in order, each
// variable and cell at its latest value.
TEST(RunDisplayQueue, ReadErrorAndEndSeeEveryEarlierEventApplied) {
    TQueued t("začátek\n  napiš('a');\n  x := 1;\n  x := 2;\n  napiš('b');\n  p[1] := 5;\n  p[1] := 6;\n"
              "  čti(y);\n  napiš('c');\n  x := 1 div 0;\nkonec");
    t.R.Inputs = {"7"};
    ASSERT_TRUE(RunToEnd(*t.A));
    const std::vector<std::string> expected = {"status running",
                                               "write a",
                                               "var x\treal\t2",
                                               "write b",
                                               "elem p\t1\treal\t6",
                                               "read y\tempty\t",
                                               "var y\tint\t7",
                                               "write c",
                                               "error 9 10 8 " +
                                                   Escaped(W("Chyba při vyhodnocování výrazu: "
                                                             "Nelze celočíselně vydělit \"1 DIV 0\"")),
                                               "status idle"};
    EXPECT_EQ(t.Trace(), expected);
}

// A pause at a stop mark shows everything before it; a mark set during the pause stops the
// next pass over its line, and one removed stops no more.
TEST(RunDisplayQueue, StopMarksFromTheSnapshotPauseAndFollowChangesMadeDuringAPause) {
    TQueued t("začátek\n  pro i od 1 do 3 opakuj\n  začátek\n    x := i;\n    y := i;\n  konec;\n"
              "  napiš(x + y);\nkonec");
    t.Marks.Replace({4});
    t.A->SetMode(mdRun);
    t.A->Execute();
    ASSERT_TRUE(t.R.WaitFor([&] { return t.R.Pauses == 1; }));
    EXPECT_EQ(t.Trace().back(), "status paused");
    EXPECT_EQ(t.Trace()[t.Trace().size() - 2], "debug 4 5");
    t.Marks.Replace({5});
    t.A->SetMode(mdRun);
    t.A->Execute();
    for (int pause = 2; pause <= 4; ++pause) {
        ASSERT_TRUE(t.R.WaitFor([&] { return t.R.Pauses == pause; }));
        t.A->SetMode(mdRun);
        t.A->Execute();
    }
    ASSERT_TRUE(t.R.WaitFor([&] { return t.R.Idles == 1; }));
    std::vector<std::string> pauses;
    for (const std::string &line : t.Trace())
        if (line.rfind("debug", 0) == 0 || line.rfind("var", 0) == 0 || line.rfind("write", 0) == 0)
            pauses.push_back(line);
    const std::vector<std::string> expected = {
        "var i\tint\t1",  "debug 4 5",      "var x\treal\t1", "debug 5 5",      "var y\treal\t1",
        "var i\tint\t2",  "var x\treal\t2", "debug 5 5",      "var y\treal\t2", "var i\tint\t3",
        "var x\treal\t3", "debug 5 5",      "var y\treal\t3", "var i\tint\t4",  "write 6"};
    EXPECT_EQ(pauses, expected);
}

TEST(RunDisplayQueue, AFailureWhileApplyingEndsThePassOnceWithItsReason) {
    TQueued t("začátek\n  napiš('a');\n  čti(y);\n  napiš('b');\nkonec");
    t.R.Inputs = {"1"};
    t.Host->FailAtBatch = 0;
    ASSERT_TRUE(RunToEnd(*t.A));
    EXPECT_EQ(t.A->LastFailure(), "the panel is gone");
    // The read never came: the pass ended at the wait before it.
    EXPECT_EQ(t.Trace(), (std::vector<std::string>{"status running", "status idle"}));
}

// A host that applies at every wake-up, while the worker goes on adding: the end of the pass
// shows the last values.
TEST(RunDisplayQueue, AFastLoopEndsWithItsLastValuesShown) {
    TQueued t("začátek\n  s := 0;\n  pro i od 1 do 20000 opakuj\n    s := s + i;\n  napiš(s);\nkonec", 65536,
              true);
    ASSERT_TRUE(RunToEnd(*t.A));
    const std::vector<std::string> trace = t.Trace();
    std::string lastS, lastI;
    for (const std::string &line : trace) {
        if (line.rfind("var s\t", 0) == 0)
            lastS = line;
        if (line.rfind("var i\t", 0) == 0)
            lastI = line;
    }
    EXPECT_EQ(lastS, "var s\treal\t200010000");
    EXPECT_EQ(lastI, "var i\tint\t20001");
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[trace.size() - 2], "write 200010000");
}

TEST(RunDisplayQueue, DestroyingWhileTheWorkerWaitsForTheHostReturns) {
    TDisplayQueue queue(4);
    TRecorder r;
    {
        TAlgorithm a;
        r.TraceBefore = false;
        r.Attach(a);
        a.DisplayQueue = &queue; // no host ever applies it
        a.Algoritmus = SourceLines("začátek\n  pro i od 1 do 100 opakuj napiš(i);\nkonec");
        a.SetMode(mdRun);
        a.Execute();
        while (!queue.WorkerWaiting())
            std::this_thread::yield();
    } // must not hang
    SUCCEED();
}
