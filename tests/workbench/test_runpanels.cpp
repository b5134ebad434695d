// The run panels on their own (variables, arrays, errors, output, the light, copying and
// column selection) and the main-thread hook that carries a run's events.
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QHeaderView>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include "frm_RunPanels.h"
#include "unt_MainThreadHook.h"
#include "unt_ValueTexts.h"

namespace {

// Header captions of every column, read through the model so that any table view works.
QStringList ColumnCaptions(QTableView *table) {
    QStringList captions;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        captions << table->model()->headerData(c, Qt::Horizontal).toString();
    return captions;
}

QStringList RowCaptions(QTableView *table) {
    QStringList captions;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        captions << table->model()->headerData(r, Qt::Vertical).toString();
    return captions;
}

// Display text of one cell; an index the model holds no value for gives an empty string.
QString Cell(QTableView *table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

} // namespace

TEST(RunPanels, VariablesKeepFirstSpellingOrderAndCutLongValues) {
    TRunPanels panels;
    // Names match without regard to case: "POČET" updates row 0, which keeps its first spelling
    // "počet" with the new value 2, and the 300-character value is cut to 255.
    panels.SetVariable("počet", "1");
    panels.SetVariable("b", "x");
    panels.SetVariable("POČET", "2");
    panels.SetVariable("c", QString(300, QChar('z')));
    QTableWidget *grid = panels.grdVariables;
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(Cell(grid, 0, 0), "počet");
    EXPECT_EQ(Cell(grid, 0, 1), "2");
    EXPECT_EQ(Cell(grid, 1, 0), "b");
    EXPECT_EQ(Cell(grid, 2, 1).size(), 255);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Proměnná");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Hodnota");
}

TEST(RunPanels, OneDimensionalArrayRowsSortedInOneColumn) {
    TRunPanels panels;
    // Rows are sorted by index, not by the order of writes; "A" goes to the same tab as "a", so
    // there is one tab with rows 1, 2, 3.
    panels.SetArrayElement("a", {3}, "30");
    panels.SetArrayElement("a", {1}, "10");
    panels.SetArrayElement("A", {2}, "20");
    ASSERT_EQ(panels.grdArray->count(), 1);
    EXPECT_EQ(panels.grdArray->tabText(0), "a");
    TArrayTable *table = panels.ArrayView("a", false);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ColumnCaptions(table), QStringList({"1"}));
    EXPECT_EQ(RowCaptions(table), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Cell(table, 0, 0), "10");
    EXPECT_EQ(Cell(table, 2, 0), "30");
    EXPECT_EQ(table->objectName(), "a");
    EXPECT_EQ(table->accessibleName(), "a");
}

TEST(RunPanels, TwoDimensionalArraySortsRowsAndColumns) {
    TRunPanels panels;
    // The first coordinate gives the rows (-1, 2) and the second the columns (3, 4, 5); {2, 5} is
    // written twice and the later "w" wins, and (-1, 3) was never set, so it reads empty.
    panels.SetArrayElement("m", {2, 5}, "x");
    panels.SetArrayElement("m", {2, 3}, "y");
    panels.SetArrayElement("m", {-1, 4}, "z");
    panels.SetArrayElement("m", {2, 5}, "w");
    TArrayTable *table = panels.ArrayView("M", false);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ColumnCaptions(table), QStringList({"3", "4", "5"}));
    EXPECT_EQ(RowCaptions(table), QStringList({"-1", "2"}));
    EXPECT_EQ(Cell(table, 1, 0), "y");
    EXPECT_EQ(Cell(table, 1, 2), "w");
    EXPECT_EQ(Cell(table, 0, 1), "z");
    EXPECT_EQ(Cell(table, 0, 0), "");
}

TEST(RunPanels, ThreeCoordinatesAreNotShownAndEachArrayHasItsTab) {
    TRunPanels panels;
    // An element with three coordinates makes no tab at all; later arrays get tabs in the order
    // they first appear.
    panels.SetArrayElement("k", {1, 2, 3}, "x");
    EXPECT_EQ(panels.grdArray->count(), 0);
    panels.SetArrayElement("p", {1}, "1");
    panels.SetArrayElement("q", {1, 1}, "1");
    ASSERT_EQ(panels.grdArray->count(), 2);
    EXPECT_EQ(panels.grdArray->tabText(1), "q");
    panels.ClearRunPanels();
    EXPECT_EQ(panels.grdArray->count(), 0);
}

// The texts of numbers are kept by kind and bits: twelve thousand numbers over a table of four
// thousand entries, an integer, a real and a truth value of the same bits, -0 and 0, and texts
// among them each get their own text, the first time and when met again.
TEST(RunPanels, KeptNumberTextsAreEachValuesOwn) {
    std::vector<Value> values;
    // 6001 integers from -3000 to 3000 and 6001 quarters of them, 12002 values in all before the
    // special ones below.
    for (int64_t i = -3000; i <= 3000; ++i) {
        values.emplace_back(i);
        values.emplace_back(double(i) / 4);
    }
    values.insert(values.end(),
                  {Value(int64_t(1)), Value(std::bit_cast<double>(uint64_t(1))), Value(true), Value(false),
                   Value(-0.0), Value(0.0), Value(), Value(std::string("1")), Value(1e300), Value(-1e-300)});
    TValueTexts texts;
    // The first round stores the texts and the second reads them back; each must equal
    // PanelValueText computed fresh for the same value.
    for (int round = 0; round < 2; ++round)
        for (const Value &v : values)
            ASSERT_EQ(texts.Text(v), PanelValueText(v)) << "round " << round << ", kind " << v.Kind();
    EXPECT_EQ(texts.Text(Value(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(texts.Text(Value(int64_t(-7))), QStringLiteral("-7"));
}

TEST(RunPanels, ErrorsTurnTheListRedUntilCleared) {
    TRunPanels panels;
    const QColor normal = panels.lboErrors->palette().color(QPalette::Base);
    panels.AddErrorLine("[Chyba 3] (řádek 2): x", 2, 5);
    EXPECT_TRUE(panels.ErrorsMarked());
    EXPECT_EQ(panels.lboErrors->palette().color(QPalette::Base), QColor(255, 206, 206));
    EXPECT_EQ(panels.lboErrors->count(), 1);

    int line = 0, column = 0;
    QObject::connect(&panels, &TRunPanels::ErrorActivated, [&](int l, int c) {
        line = l;
        column = c;
    });
    emit panels.lboErrors->itemDoubleClicked(panels.lboErrors->item(0));
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 5);

    panels.AddErrorLine("failure without a place", 0, 0);
    line = -7;
    emit panels.lboErrors->itemDoubleClicked(panels.lboErrors->item(1));
    EXPECT_EQ(line, -7);

    panels.AddOutputLine("hello");
    panels.SetVariable("a", "1");
    // One clear empties errors, output and variables together and restores the list's original
    // base colour.
    panels.ClearRunPanels();
    EXPECT_FALSE(panels.ErrorsMarked());
    EXPECT_EQ(panels.lboErrors->palette().color(QPalette::Base), normal);
    EXPECT_EQ(panels.lboErrors->count(), 0);
    EXPECT_TRUE(panels.memOutput->toPlainText().isEmpty());
    EXPECT_EQ(panels.grdVariables->rowCount(), 0);
}

TEST(RunPanels, OutputIsOneLinePerWriteAndReadOnly) {
    TRunPanels panels;
    panels.AddOutputLine("a");
    panels.AddOutputLine("");
    panels.AddOutputLine("žluť");
    // Each write is its own line, the empty one included, so three writes join into "a", an empty
    // line and "žluť".
    EXPECT_EQ(panels.memOutput->toPlainText(), "a\n\nžluť");
    EXPECT_TRUE(panels.memOutput->isReadOnly());
}

TEST(RunPanels, AccessibleNamesAreObjectNames) {
    TRunPanels panels;
    for (QWidget *w : std::initializer_list<QWidget *>{panels.memOutput, panels.lboErrors,
                                                       panels.grdVariables, panels.grdArray})
        EXPECT_EQ(w->accessibleName(), w->objectName());
    EXPECT_EQ(panels.memOutput->objectName(), "memOutput");
    EXPECT_EQ(panels.grdArray->objectName(), "grdArray");
}

TEST(RunPanels, CopySelectedCellsAsTabSeparatedText) {
    TRunPanels panels;
    // Elements at rows and columns 1 to 3 make a 3×3 view, whose view index (0, 0) is element (1,
    // 1).
    panels.SetArrayElement("m", {1, 1}, "a");
    panels.SetArrayElement("m", {1, 2}, "b");
    panels.SetArrayElement("m", {2, 1}, "c");
    panels.SetArrayElement("m", {2, 2}, "d");
    panels.SetArrayElement("m", {3, 3}, "e");
    TArrayTable *table = panels.ArrayView("m", false);
    auto *selection = table->selectionModel();
    selection->select(table->model()->index(0, 0), QItemSelectionModel::Select);
    selection->select(table->model()->index(0, 1), QItemSelectionModel::Select);
    selection->select(table->model()->index(1, 1), QItemSelectionModel::Select);
    // The text covers the bounding rows and columns of the selection; the unselected cell (1, 0)
    // holding "c" becomes an empty field, hence "\td" on the second line.
    EXPECT_EQ(table->SelectedCellsText(), "a\tb\n\td");
    ASSERT_TRUE(panels.CopyFrom(table));
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\n\td");

    panels.SetVariable("x", "1");
    panels.SetVariable("y", "2");
    panels.grdVariables->selectAll();
    EXPECT_TRUE(panels.HasSelection(panels.grdVariables));
    // From the variables grid both the name and the value column are copied.
    EXPECT_EQ(panels.grdVariables->SelectedCellsText(), "x\t1\ny\t2");
}

// Header clicks: plain selects one column and anchors it, Ctrl adds and anchors, Shift
// first drops anchor..previous click, then takes anchor..clicked.
TEST(RunPanels, ColumnSelectionByHeaderClicks) {
    TRunPanels panels;
    // Five columns numbered 1 to 5 over two rows; the clicks below use view columns 0 to 4.
    for (int c = 1; c <= 5; ++c) {
        panels.SetArrayElement("m", {1, c}, QString::number(c));
        panels.SetArrayElement("m", {2, c}, QString::number(c));
    }
    TArrayTable *table = panels.ArrayView("m", false);
    auto selectedColumns = [&] {
        QList<int> columns;
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->selectionModel()->isColumnSelected(c, QModelIndex()))
                columns << c;
        return columns;
    };
    panels.ClickArrayColumn(table, 1, Qt::NoModifier);
    EXPECT_EQ(selectedColumns(), QList<int>({1}));
    panels.ClickArrayColumn(table, 3, Qt::ShiftModifier);
    EXPECT_EQ(selectedColumns(), QList<int>({1, 2, 3}));
    panels.ClickArrayColumn(table, 2, Qt::ShiftModifier); // shrinks back to anchor..2
    EXPECT_EQ(selectedColumns(), QList<int>({1, 2}));
    // Ctrl keeps {1, 2}, adds 4 and moves the anchor to 4.
    panels.ClickArrayColumn(table, 4, Qt::ControlModifier);
    EXPECT_EQ(selectedColumns(), QList<int>({1, 2, 4}));
    panels.ClickArrayColumn(table, 0, Qt::ShiftModifier); // anchor is now 4
    EXPECT_EQ(selectedColumns(), QList<int>({0, 1, 2, 3, 4}));
    // A plain click drops the whole earlier selection.
    panels.ClickArrayColumn(table, 2, Qt::NoModifier);
    EXPECT_EQ(selectedColumns(), QList<int>({2}));
}

TEST(RunPanels, AlignmentReachesExistingAndNewCells) {
    TRunPanels panels;
    panels.SetArrayElement("a", {1}, "1");
    // The alignment reaches the cells of the existing table "a" and also the table "b" created
    // after the call.
    panels.SetArrayAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    panels.SetArrayElement("b", {1}, "1");
    for (TArrayTable *table : panels.ArrayTables())
        EXPECT_EQ(table->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignHCenter | Qt::AlignVCenter));
    panels.SetVariable("v", "1");
    // Value alignment applies to the value column, item (row, 1).
    panels.SetValueAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(panels.grdVariables->item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
}

// --------------------------------------------------------------------------------------
// The hook

class MainThreadHookTest : public ::testing::Test {
protected:
    // Runs `body` on a worker and keeps the main event loop going until it is done.
    template <class F> void OnWorker(F body) {
        // The worker runs body while the main thread spins this loop, so a queued Synchronize call
        // can be served; the worker then queues quit so exec returns, and join follows.
        QEventLoop loop;
        std::thread worker([&] {
            body();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
    }

    QObject Context;
    // Declared after Context, so it is constructed after Context and destroyed before it.
    TMainThreadHook Hook{&Context};
};

TEST_F(MainThreadHookTest, DeliversOnTheMainThreadAndWaits) {
    QThread *ranOn = nullptr;
    bool result = false;
    int value = 0;
    OnWorker([&] {
        result = Hook.Synchronize([&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        // Reaching 43 shows that Synchronize returned only after the function set 42 on the main
        // thread.
        value += 1; // only after the function has run
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_EQ(value, 43);
}

TEST_F(MainThreadHookTest, CarriesAnExceptionBackToTheWorker) {
    std::string caught;
    OnWorker([&] {
        try {
            // The exception thrown by the function on the main thread is rethrown in the worker by
            // Synchronize.
            Hook.Synchronize([] { throw std::runtime_error("handler failed"); });
        } catch (const std::runtime_error &e) {
            caught = e.what();
        }
    });
    EXPECT_EQ(caught, "handler failed");
}

TEST_F(MainThreadHookTest, AbortReleasesAWaitingWorkerWithoutRunningTheFunction) {
    std::atomic<bool> started{false};
    std::atomic<bool> ran{false};
    bool result = true;
    std::thread worker([&] {
        started = true;
        started.notify_one();
        result = Hook.Synchronize([&] { ran = true; });
    });
    started.wait(false);
    // The main thread does not serve events here, so the delivery can only end by Abort.
    Hook.Abort();
    worker.join();
    // Serving the events afterwards would deliver any call left queued; ran staying false shows
    // that an aborted call never runs later.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(Hook.Synchronize([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST_F(MainThreadHookTest, OnTheMainThreadRunsDirectly) {
    bool ran = false;
    EXPECT_TRUE(Hook.Synchronize([&] { ran = true; }));
    EXPECT_TRUE(ran);
    // On the main thread the function runs inline, and InDelivery is false again afterwards.
    EXPECT_FALSE(Hook.InDelivery());
}

namespace {

// Aborts the hook at the moment its queued call reaches the context, before it runs.
class TAbortOnArrival : public QObject {
public:
    explicit TAbortOnArrival(TMainThreadHook &hook) : FHook(hook) {}
    bool Arrived = false;

protected:
    // Returning false lets the queued call go on to Context after Abort, so the test sees whether
    // an aborted call that is already queued still runs.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MetaCall && !Arrived) {
            Arrived = true;
            FHook.Abort();
        }
        return false;
    }

private:
    TMainThreadHook &FHook;
};

} // namespace

TEST_F(MainThreadHookTest, ACallAlreadyQueuedDoesNotRunAfterAbort) {
    TAbortOnArrival filter(Hook);
    Context.installEventFilter(&filter);
    std::atomic<bool> ran{false};
    std::atomic<bool> done{false};
    bool result = true;
    std::thread worker([&] {
        result = Hook.Synchronize([&] { ran = true; });
        done = true;
    });
    // Events are served only until the filter has seen the call; the join then relies on Abort
    // having released the worker.
    while (!filter.Arrived)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

// Whatever order and batch sizes a run gives, the model holds what a plain map of the cells
// holds: rows and columns sorted, every cell at its place, the last value winning. The
// batches open rows and columns at the end, in between (one by one and in runs) and in more
// places than the model inserts in place.
TEST(ArrayModel, HoldsWhatAMapOfTheCellsHoldsWhateverTheOrder) {
    // A fixed seed makes every round repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        TArrayModel model;
        std::map<std::pair<int, int>, QString> expected;
        const int batches = 1 + round % 5;
        for (int b = 0; b < batches; ++b) {
            std::vector<TArrayCell> cells;
            // The first twenty rounds use batches of up to 20 cells, the later ones batches of up
            // to 400, so more rows are inserted per batch.
            const int count = 1 + int(random() % (round < 20 ? 20 : 400));
            for (int i = 0; i < count; ++i) {
                // Rows fall in [-100, 399]; odd rounds spread columns over 0 to 29, and even
                // rounds put every cell in column 1, like a one-dimensional array.
                const int first = int(random() % 500) - 100, second = round % 2 ? int(random() % 30) : 1;
                const QString text = QString::number(random() % 1000);
                cells.push_back({first, second, text});
                // The map keeps the last text for a repeated cell, which is the last-value-wins
                // rule the model must match.
                expected[{first, second}] = text;
            }
            model.SetCells(cells);
        }
        std::set<int> rows, columns;
        for (const auto &[at, text] : expected) {
            rows.insert(at.first);
            columns.insert(at.second);
        }
        ASSERT_EQ(model.RowIndices(), std::vector<int>(rows.begin(), rows.end())) << "round " << round;
        ASSERT_EQ(model.ColumnNumbers(), std::vector<int>(columns.begin(), columns.end()))
            << "round " << round;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                auto it = expected.find({model.RowIndices()[r], model.ColumnNumbers()[c]});
                // A cell that was never set must read as an empty QString.
                ASSERT_EQ(model.CellText(r, c), it == expected.end() ? QString() : it->second)
                    << "round " << round << " cell " << r << "," << c;
            }
    }
}

// Beyond the caps a batch keeps the first rows and columns in the order of the run, whether
// the run gives them ascending (a loop filling an array) or not; the cells of kept ones stay.
TEST(ArrayModel, BeyondTheCapsTheFirstRowsAndColumnsOfTheRunStay) {
    // Five columns more than the model takes, so the last five met are dropped.
    const int columns = int(TArrayModel::MaxColumns), total = columns + 5;
    for (const bool ascending : {true, false}) {
        // Maps i to 1..total ascending or total..1 descending; with MaxColumns 10 and total 15,
        // descending meets 15 first.
        auto number = [&](int i) { return ascending ? i + 1 : total - i; };
        TArrayModel model;
        // Row 0 over every column the model takes, and then some, each column twice.
        std::vector<TArrayCell> cells;
        for (int i = 0; i < total; ++i) {
            cells.push_back({0, number(i), QString::number(number(i))});
            // The second write of each column wins, so the kept cells hold the negative number.
            cells.push_back({0, number(i), QString::number(-number(i))});
        }
        model.SetCells(cells);
        EXPECT_TRUE(model.Capped());
        ASSERT_EQ(int(model.ColumnNumbers().size()), columns);
        // Ascending keeps columns 1..columns; descending keeps the first ones met, total down to
        // total - columns + 1, which is the lowest (6 in the example above).
        const int lowest = ascending ? 1 : total - columns + 1;
        EXPECT_EQ(model.ColumnNumbers().front(), lowest) << ascending;
        EXPECT_EQ(model.CellText(0, 0), QString::number(-lowest)) << ascending;
        // Then a column down more rows than the cells leave room for, each row once.
        cells.clear();
        for (int i = 0; i < total; ++i)
            cells.push_back({number(i), lowest, QString::number(i)});
        // SetCells returns the model row of the last new row it added.
        const int lastNewRow = model.SetCells(cells);
        // Integer division: the cell cap divided by the column count gives the rows the model will
        // hold.
        const int rows = int(TArrayModel::MaxCells) / columns;
        ASSERT_EQ(model.rowCount(), rows);
        // Row 0 takes one of those places, so the new rows get rows - 1 places: i = 0..rows - 2
        // are kept, and number(rows - 1) is the first one dropped.
        const int last = number(rows - 2); // row 0 took one place
        EXPECT_EQ(lastNewRow, model.RowOf(last)) << ascending;
        EXPECT_EQ(model.CellText(model.RowOf(last), 0), QString::number(rows - 2)) << ascending;
        EXPECT_EQ(model.RowOf(number(rows - 1)), -1) << ascending;
    }
}
