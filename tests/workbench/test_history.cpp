// A run's history in the window: the trace table panel in both layouts, its note at the
// bound and its CSV, and the timeline, whose states must be the ones the F8 pauses showed.
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include <map>

#include "fm_Trace.h"
#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsReport.h"
#include "frm_WatchPanel.h"
#include "unt_Localization.h"
#include "workbench_fixture.h"

// Failures show texts, not bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// RFC 4180: fields separated by commas, quoted fields may hold commas, quotes (doubled) and
// line breaks; records end with CRLF or LF.
std::vector<QStringList> ParseCsv(const QString &text) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any)
        rows.push_back(row << field);
    return rows;
}

// What a pause (or a timeline step) shows: the variables with a value, the cells of every
// array table that hold one, the output written so far.
struct TShown {
    std::map<QString, QString> Values;
    int Line = -1;
    QString Output;
    bool operator==(const TShown &other) const { return Values == other.Values && Output == other.Output; }
};

std::string Describe(const TShown &shown) {
    std::string text;
    for (const auto &[name, value] : shown.Values)
        text += name.toStdString() + "=" + value.toStdString() + " ";
    return text + "| " + shown.Output.toStdString();
}

} // namespace

class HistoryTest : public WorkbenchTest {
protected:
    TAlgorithmsHistory &Hist() { return *W->AlgorithmsHistory(); }
    TTraceModel &Model() { return *Hist().Trace->Model; }

    void RunToEnd(const QStringList &lines) {
        Doc->SetLines(lines);
        ASSERT_TRUE(Trigger(W->Action("actRun")));
        WaitFor(rsIdle);
    }

    QList<QStringList> Rows() {
        QList<QStringList> rows;
        for (const QStringList &row : Model().AllRows())
            rows << row;
        return rows;
    }

    TShown Shown(bool historyOutput) {
        TShown shown;
        QTableWidget *grid = Panels().grdVariables;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (!grid->item(r, 1)->text().isEmpty())
                shown.Values[grid->item(r, 0)->text()] = grid->item(r, 1)->text();
        for (TArrayTable *table : Panels().ArrayTables())
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (!table->CellText(r, c).isEmpty())
                        shown.Values[QStringLiteral("%1[%2, %3]")
                                         .arg(table->ArrayName())
                                         .arg(table->RowIndices()[size_t(r)])
                                         .arg(table->ColumnNumbers()[size_t(c)])] = table->CellText(r, c);
        shown.Line = Doc->ActiveLine();
        // In the past the output marks the lines written by then.
        shown.Output = historyOutput ? Panels().memOutput->SelectedText() : Output();
        return shown;
    }
};

// The rows of a small run with a read, a scalar, a two-coordinate array and a written line
// that holds a comma and quotes, in both layouts, with a filter, and as CSV read back.
TEST_F(HistoryTest, TraceRowsInBothLayoutsAndTheirCsv) {
    Hist().actViewTrace->trigger();
    ASSERT_FALSE(Hist().dcpTrace->isHidden());
    Prompts.OnRead = [](const QString &, const QString &, QString &value) {
        value = "5";
        return true;
    };
    RunToEnd({"začátek", "  čti(n);", "  pro i od 1 do 2 opakuj", "    m[i, 3] := n * i;",
              "  napiš('a, \"b\"');", "konec"});
    EXPECT_EQ(Output(), "a, \"b\"");

    // A loop's next value belongs to the step that ended the pass before it (as the F8
    // pauses show it: at the loop's command the variable has its next value already), and to
    // the loop's line.
    using R = QStringList;
    EXPECT_EQ(Rows(), QList<R>({R{"Krok", "Řádek", "Změna", "Hodnota"}, R{"1", "2", "čtení n", "5"},
                                R{"1", "2", "n", "5"}, R{"2", "3", "i", "1"}, R{"3", "4", "m[1, 3]", "5"},
                                R{"3", "3", "i", "2"}, R{"5", "4", "m[2, 3]", "10"}, R{"5", "3", "i", "3"},
                                R{"7", "5", "výpis", "a, \"b\""}}));

    Hist().Trace->cbxTraceLayout->setCurrentIndex(1);
    EXPECT_EQ(Rows(), QList<R>({R{"Krok", "Řádek", "n", "i", "m[1, 3]", "m[2, 3]", "Výstup"},
                                R{"1", "2", "5", "", "", "", ""}, R{"2", "3", "", "1", "", "", ""},
                                R{"3", "4", "", "", "5", "", ""}, R{"3", "3", "", "2", "", "", ""},
                                R{"5", "4", "", "", "", "10", ""}, R{"5", "3", "", "3", "", "", ""},
                                R{"7", "5", "", "", "", "", "a, \"b\""}}));

    // Names match in any letter case; the step and line columns stay.
    Hist().Trace->edtTraceFilter->setText("I, m");
    EXPECT_EQ(Rows(), QList<R>({R{"Krok", "Řádek", "i", "m[1, 3]", "m[2, 3]"}, R{"2", "3", "1", "", ""},
                                R{"3", "4", "", "5", ""}, R{"3", "3", "2", "", ""}, R{"5", "4", "", "", "10"},
                                R{"5", "3", "3", "", ""}}));
    Hist().Trace->cbxTraceLayout->setCurrentIndex(0);
    EXPECT_EQ(Rows(), QList<R>({R{"Krok", "Řádek", "Změna", "Hodnota"}, R{"2", "3", "i", "1"},
                                R{"3", "4", "m[1, 3]", "5"}, R{"3", "3", "i", "2"},
                                R{"5", "4", "m[2, 3]", "10"}, R{"5", "3", "i", "3"}}));

    // The CSV is the table as shown, in UTF-8, and reads back cell for cell.
    Hist().Trace->edtTraceFilter->clear();
    Hist().Trace->cbxTraceLayout->setCurrentIndex(1);
    QTemporaryDir dir;
    const QString file = dir.filePath("stopa.csv");
    ASSERT_TRUE(Hist().Trace->ExportCsv(file));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const std::vector<QStringList> parsed = ParseCsv(QString::fromUtf8(csv.readAll()));
    EXPECT_EQ(QList<R>(parsed.begin(), parsed.end()), Rows());
    // A place that cannot take the file says so and leaves nothing behind.
    EXPECT_FALSE(Hist().Trace->ExportCsv(dir.path()));
    EXPECT_FALSE(Hist().Trace->ExportCsv(dir.filePath("missing/stopa.csv")));

    // Ctrl+C copies the selected rows as tab-separated text.
    Hist().Trace->grdTrace->selectRow(1);
    EXPECT_EQ(SelectedCellsText(Hist().Trace->grdTrace), "2\t3\t\t1\t\t\t");
}

// Recording stops at the bound with a note in the panel; the run goes on to its end.
TEST_F(HistoryTest, TheBoundStopsRecordingWithANote) {
    Hist().SetBound(7);
    Hist().actViewTrace->trigger();
    RunToEnd(
        {"začátek", "  s := 0;", "  pro i od 1 do 20 opakuj", "    s := s + i;", "  napiš(s);", "konec"});
    EXPECT_EQ(Output(), "210");
    EXPECT_EQ(Variable("s"), "210");
    EXPECT_TRUE(Hist().History().Truncated());
    EXPECT_LE(Model().rowCount(), 7);
    EXPECT_TRUE(Hist().Trace->lblTraceNote->isVisibleTo(Hist().Trace));
    EXPECT_TRUE(Hist().Trace->lblTraceNote->text().contains(QString::number(Hist().History().Count())))
        << Hist().Trace->lblTraceNote->text().toStdString();

    // A new run within the bound has no note.
    RunToEnd({"začátek", "  napiš(1);", "konec"});
    EXPECT_FALSE(Hist().History().Truncated());
    EXPECT_FALSE(Hist().Trace->lblTraceNote->isVisibleTo(Hist().Trace));
}

// The timeline at step k shows what the F8 pause after step k showed (the values), and the
// line of step k (where the pause before it stood).
TEST_F(HistoryTest, TimelineStatesEqualTheF8Pauses) {
    Hist().actViewTimeline->trigger();
    ASSERT_TRUE(Hist().InUse());
    Doc->SetLines({"začátek", "  s := 0;", "  pro i od 1 do 3 opakuj", "  začátek", "    s := s + i;",
                   "    m[i, 4 - i] := s;", "    napiš(s);", "  konec;", "  napiš('konec');", "konec"});
    std::vector<TShown> pauses; // pauses[k - 1]: the pause before step k
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    while (Run->ShownStatus() == rsPaused) {
        EXPECT_EQ(Hist().History().Steps(), pauses.size() + 1);
        pauses.push_back(Shown(false));
        ASSERT_TRUE(Trigger(W->Action("actStepOver")));
        while (Run->StatusEvents() == StatusEventsBefore || Run->ShownStatus() == rsRunning ||
               Run->Controller().Status() == rsRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ASSERT_GT(pauses.size(), 10u);
    const TShown end = Shown(false);

    for (size_t k = 1; k < pauses.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        Hist().GoToStep(k);
        ASSERT_TRUE(Hist().ShowingHistory());
        const TShown past = Shown(true);
        EXPECT_EQ(past.Line, pauses[k - 1].Line);
        EXPECT_EQ(past, pauses[k]) << Describe(past) << " / " << Describe(pauses[k]);
    }
    // Step 0 is before the first command: nothing has a value yet.
    Hist().GoToStep(0);
    EXPECT_TRUE(Shown(true).Values.empty());

    // The present comes back whole.
    Hist().ReturnToPresent();
    EXPECT_FALSE(Hist().ShowingHistory());
    EXPECT_EQ(Shown(false), end);
    EXPECT_FALSE(Doc->sedEditor->isReadOnly());
}

// Shift+F8 in a pause steps back through the recorded steps, marked as history and read-only;
// F8 returns to the present and goes on, without asking the read again.
TEST_F(HistoryTest, ShiftF8StepsBackAndF8GoesOnFromThePresent) {
    Hist().actViewTimeline->trigger();
    Prompts.OnRead = [](const QString &, const QString &, QString &value) {
        value = "4";
        return true;
    };
    Doc->SetLines({"začátek", "  čti(n);", "  s := 0;", "  pro i od 1 do n opakuj", "    s := s + i;",
                   "  napiš(s);", "konec"});
    Doc->ToggleStopMark(5);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    EXPECT_EQ(Variable("s"), "1");
    EXPECT_EQ(Variable("i"), "2");
    const QString title = W->findChild<QDockWidget *>("dcpVariables")->windowTitle();

    for (int back = 1; back <= 3; ++back)
        ASSERT_TRUE(Trigger(Hist().actStepBack));
    ASSERT_TRUE(Hist().ShowingHistory());
    EXPECT_EQ(Doc->ActiveLine(), 4); // the loop's command before its first pass
    EXPECT_EQ(Variable("s"), "0");
    EXPECT_EQ(Variable("i"), "1");
    EXPECT_TRUE(Doc->sedEditor->isReadOnly());
    EXPECT_NE(W->findChild<QDockWidget *>("dcpVariables")->windowTitle(), title);
    EXPECT_TRUE(Hist().lblTimelineStep->text().contains("historie"))
        << Hist().lblTimelineStep->text().toStdString();

    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    EXPECT_FALSE(Hist().ShowingHistory());
    EXPECT_EQ(W->findChild<QDockWidget *>("dcpVariables")->windowTitle(), title);
    WaitFor(rsPaused);
    EXPECT_EQ(Doc->ActiveLine(), 4);
    EXPECT_EQ(Variable("s"), "3");
    EXPECT_EQ(Variable("i"), "3");

    ASSERT_TRUE(Trigger(Hist().actStepBack));
    EXPECT_TRUE(Hist().ShowingHistory());
    Doc->ToggleStopMark(5);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "10");
    EXPECT_EQ(Prompts.ReadLabels.size(), 1);

    // After the end the finished run can be looked through as well (one step back is before
    // the last command wrote); F9 starts a new run.
    ASSERT_TRUE(Trigger(Hist().actStepBack));
    EXPECT_TRUE(Hist().ShowingHistory());
    EXPECT_EQ(Doc->ActiveLine(), 4);
    EXPECT_EQ(Panels().memOutput->SelectedText(), "");
    // The whole window goes back: the line not written yet is greyed, at step 0 no variable
    // exists yet; Shift+F7 goes forward again, to the present at the end.
    EXPECT_EQ(Panels().memOutput->CurrentLineCount(), 0);
    QTableWidget *grid = Panels().grdVariables;
    Hist().GoToStep(0);
    for (int r = 0; r < grid->rowCount(); ++r)
        EXPECT_TRUE(grid->isRowHidden(r)) << r;
    Hist().GoToStep(2); // n read and s set; the loop's i does not exist yet
    for (int r = 0; r < grid->rowCount(); ++r)
        EXPECT_EQ(grid->isRowHidden(r), grid->item(r, 0)->text() == "i")
            << grid->item(r, 0)->text().toStdString();
    Hist().GoToStep(Hist().History().Steps() - 1);
    ASSERT_TRUE(Trigger(Hist().actStepForward));
    EXPECT_FALSE(Hist().ShowingHistory());
    EXPECT_EQ(Panels().memOutput->CurrentLineCount(), -1);
    for (int r = 0; r < grid->rowCount(); ++r)
        EXPECT_FALSE(grid->isRowHidden(r)) << r;
    UpdateActions();
    EXPECT_FALSE(Hist().actStepForward->isEnabled()); // nothing later than the present
    // A click on the slider's groove jumps there.
    EXPECT_EQ(Hist().sldTimeline->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, nullptr,
                                                     Hist().sldTimeline),
              int(Qt::LeftButton));
    ASSERT_TRUE(Trigger(Hist().actStepBack));
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    EXPECT_FALSE(Hist().ShowingHistory());
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "10");
}

// Every run records, panel or not: the table opened after the run shows it. The history keeps
// the text it was recorded on, and Shift+F8 names the true reason when there is nothing to show.
TEST_F(HistoryTest, EveryRunIsRecordedAndKeepsItsTextAndShiftF8SaysWhyNothingIsShown) {
    ASSERT_FALSE(Hist().InUse());
    ASSERT_TRUE(Trigger(Hist().actStepBack));
    EXPECT_EQ(W->Hint(), GetMessageText("TimelineNoRun"));

    const QStringList ran = {"začátek", "  x := 1;", "  napiš(x);", "konec"};
    RunToEnd(ran);
    EXPECT_GT(Hist().History().Count(), 0u);
    Hist().actViewTrace->trigger();
    EXPECT_GT(Hist().Trace->Model->rowCount(), 0);
    EXPECT_FALSE(Hist().Trace->lblTraceNote->isVisibleTo(Hist().Trace));

    // An edit: the table says its lines are those of the text that ran, and the report prints
    // that text, not the new one.
    Doc->SetLines({"{ new first line }", "začátek", "  x := 2;", "konec"});
    EXPECT_EQ(Hist().Trace->lblTraceNote->text(), GetMessageText("TraceTextChanged"));
    EXPECT_TRUE(Hist().Trace->lblTraceNote->isVisibleTo(Hist().Trace));
    EXPECT_EQ(W->AlgorithmsReport()->Gather().Source, ran);
    ASSERT_TRUE(Trigger(Hist().actStepBack));
    EXPECT_FALSE(Hist().ShowingHistory());
    EXPECT_EQ(W->Hint(), GetMessageText("TimelineEdited"));

    const QString ranCaption = Doc->Caption();
    W->ShowEditor(W->NewEditor());
    ASSERT_TRUE(Trigger(Hist().actStepBack));
    EXPECT_EQ(W->Hint(), FormatMessage("TimelineOtherDocument", {ranCaption}));

    W->ShowEditor(Doc);
    RunToEnd({"začátek", "  x := 1;", "  napiš(x);", "konec"});
    ASSERT_TRUE(Trigger(Hist().actStepBack));
    EXPECT_TRUE(Hist().ShowingHistory());
}

// The tint that marks the past leaves the user's panel font alone: the grid, its header, its
// marked cells (bold) and the array tables keep it at a past step and after.
TEST_F(HistoryTest, APastStepKeepsThePanelFont) {
    QFont chosen(QStringLiteral("DejaVu Serif"), 15);
    chosen.setItalic(true);
    Panels().grdVariables->setFont(chosen); // as the settings give it
    QTableWidget *grid = Panels().grdVariables;
    Doc->SetLines({"začátek", "  s := 0;", "  a[1] := 5;", "  s := s + 1;", "  napiš(s);", "konec"});
    Doc->ToggleStopMark(5);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    const auto same = [&](const QFont &font, bool bold) {
        return font.family() == chosen.family() && font.pointSize() == 15 && font.italic() &&
               font.bold() == bold;
    };
    Hist().GoToStep(2); // s shows 0 again: its row is marked as changed
    ASSERT_TRUE(Hist().ShowingHistory());
    EXPECT_TRUE(same(grid->font(), false)) << grid->font().toString().toStdString();
    int marked = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (Panels().IsVariableMarked(r)) {
            ++marked;
            EXPECT_TRUE(same(grid->item(r, 1)->font(), true))
                << grid->item(r, 1)->font().toString().toStdString();
        }
    EXPECT_EQ(marked, 1);
    const auto shownIn = [&](QWidget *widget) {
        QCoreApplication::processEvents(); // a style's polish comes with the next turn
        EXPECT_TRUE(same(widget->font(), false)) << widget->font().toString().toStdString();
    };
    shownIn(grid->horizontalHeader());
    const QColor tint(0xff, 0xf3, 0xc4);
    EXPECT_EQ(grid->viewport()->palette().color(QPalette::Base), tint);
    ASSERT_EQ(Panels().ArrayTables().size(), 1);
    EXPECT_EQ(Panels().ArrayTables()[0]->viewport()->palette().color(QPalette::Base), tint);
    shownIn(Panels().ArrayTables()[0]);
    shownIn(Panels().ArrayTables()[0]->horizontalHeader());
    Hist().ReturnToPresent();
    shownIn(grid);
    shownIn(grid->horizontalHeader());
    EXPECT_NE(grid->viewport()->palette().color(QPalette::Base), tint);
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
}

// At a past step the watches read as they did then, also a watch added meanwhile, and a name
// not assigned yet at that step fails as it does live; the present brings its values back.
TEST_F(HistoryTest, WatchesAtAPastStepShowTheirValuesThen) {
    TWatchPanel &watches = *Run->Debug()->Watches;
    watches.AddWatch("s * 10");
    Doc->SetLines({"začátek", "  s := 0;", "  pro i od 1 do 3 opakuj", "    s := s + i;", "konec"});
    Doc->ToggleStopMark(4);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused); // before the second s := s + i: s = 1, i = 2
    ASSERT_EQ(watches.ValueText(0), "10");
    QDockWidget *dock = Run->Debug()->dcpWatches;
    const QString title = dock->windowTitle();

    Hist().GoToStep(2); // s := 0 and the loop's first entry: s = 0, i = 1
    ASSERT_TRUE(Hist().ShowingHistory());
    const QString mark = dock->windowTitle().mid(title.size()); // " — history, step 2", as the others
    EXPECT_TRUE(mark.startsWith(QStringLiteral(" — ")) &&
                W->findChild<QDockWidget *>("dcpVariables")->windowTitle().endsWith(mark))
        << dock->windowTitle().toStdString();
    EXPECT_EQ(watches.ValueText(0), "0");
    EXPECT_FALSE(watches.ValueFailed(0));
    watches.AddWatch("i");
    EXPECT_EQ(watches.ValueText(1), "1");
    Hist().GoToStep(1); // i does not exist yet
    EXPECT_EQ(watches.ValueText(0), "0");
    EXPECT_TRUE(watches.ValueFailed(1));
    EXPECT_TRUE(watches.ValueText(1).contains(u"\"i\"")) << watches.ValueText(1).toStdString();
    ASSERT_TRUE(Trigger(Hist().actStepForward));
    EXPECT_EQ(watches.ValueText(1), "1");
    EXPECT_FALSE(watches.ValueFailed(1));
    Hist().GoToStep(0);
    EXPECT_TRUE(watches.ValueFailed(0));

    Hist().ReturnToPresent();
    EXPECT_EQ(dock->windowTitle(), title);
    EXPECT_EQ(watches.ValueText(0), "10");
    EXPECT_EQ(watches.ValueText(1), "2");
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
}
