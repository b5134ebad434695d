// The index pointers over the array tables: the variables used inside an array's brackets
// stand at the row (first coordinate) or column (second) their values name, or are told on
// beside the tabs when they name none; and a bubble sort's swap lights its two cells at pointer j.
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>

#include "unt_ArrayModel.h"
#include "unt_Localization.h"
#include "workbench_fixture.h"

namespace {

QStringList Captions(QTableView *table, Qt::Orientation orientation) {
    QStringList captions;
    const int count =
        orientation == Qt::Vertical ? table->model()->rowCount() : table->model()->columnCount();
    for (int section = 0; section < count; ++section)
        captions << table->model()->headerData(section, orientation).toString();
    return captions;
}

struct TPointerCase {
    QString I, J; // the values the variables grid shows
    QStringList ARows;
    QString AAside;
    QStringList MRows, MColumns;
    QString MAside;
};

} // namespace

TEST(IndexPointers, StandWhereTheValuesPointOrAreToldBesideTheTabs) {
    if (MessageTable().isEmpty())
        LoadDefaultMessages();
    TRunPanels panels;
    for (int index = 1; index <= 5; ++index)
        panels.SetArrayElement("a", {index}, QString::number(index * 10));
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 4; ++column)
            panels.SetArrayElement("m", {row, column}, "0");
    // a[i], a[j + 1], m[i, j]; n is used inside a's brackets but never gets a value.
    panels.SetIndexVariables(
        {{"A", {QStringList{"I", "J", "N"}, QStringList{}}}, {"M", {QStringList{"I"}, QStringList{"J"}}}});
    TArrayTable *a = panels.ArrayView("a", false), *m = panels.ArrayView("m", false);
    ASSERT_TRUE(a && m);

    // clang-format off
    const TPointerCase cases[] = {
        {"3", "4", {"1", "2", "i → 3", "j → 4", "5"}, "",
                   {"1", "2", "i → 3"}, {"1", "2", "3", "j ↓\n4"}, ""},
        {"2", "2", {"1", "i, j → 2", "3", "4", "5"}, "",
                   {"1", "i → 2", "3"}, {"1", "j ↓\n2", "3", "4"}, ""},
        {"1", "12", {"i → 1", "2", "3", "4", "5"}, "j = 12 (mimo)",
                    {"i → 1", "2", "3"}, {"1", "2", "3", "4"}, "j = 12 (mimo)"},
        {"0", "5", {"1", "2", "3", "4", "j → 5"}, "i = 0 (mimo)",
                   {"1", "2", "3"}, {"1", "2", "3", "4"}, "i = 0 (mimo) · j = 5 (mimo)"},
        {"2.5", "'x'", {"1", "2", "3", "4", "5"}, "i = 2.5 (není index) · j = 'x' (není index)",
                       {"1", "2", "3"}, {"1", "2", "3", "4"}, "i = 2.5 (není index) · j = 'x' (není index)"},
    };
    // clang-format on
    for (const TPointerCase &c : cases) {
        panels.SetVariable("i", c.I);
        panels.SetVariable("j", c.J);
        panels.UpdateIndexPointers();
        const std::string values = (c.I + " " + c.J).toStdString();
        EXPECT_EQ(Captions(a, Qt::Vertical), c.ARows) << values;
        EXPECT_EQ(Captions(a, Qt::Horizontal), QStringList{"1"}) << values;
        EXPECT_EQ(a->accessibleDescription(), c.AAside) << values;
        EXPECT_EQ(Captions(m, Qt::Vertical), c.MRows) << values;
        EXPECT_EQ(Captions(m, Qt::Horizontal), c.MColumns) << values;
        EXPECT_EQ(m->accessibleDescription(), c.MAside) << values;
        // Beside the tabs: the shown table's.
        panels.grdArray->setCurrentWidget(a);
        EXPECT_EQ(panels.lblArrayPointers->text(), c.AAside) << values;
        panels.grdArray->setCurrentWidget(m);
        EXPECT_EQ(panels.lblArrayPointers->text(), c.MAside) << values;
    }
    // The tabs keep the arrays' names.
    EXPECT_EQ(panels.grdArray->tabText(0), "a");
    EXPECT_EQ(panels.grdArray->tabText(1), "m");

    // Shown in colour as well as in words, and a screen reader hears the pointers at a cell.
    panels.SetVariable("i", "3");
    panels.SetVariable("j", "2");
    panels.UpdateIndexPointers();
    EXPECT_EQ(m->model()->headerData(2, Qt::Vertical, Qt::BackgroundRole).value<QColor>(),
              PointerMarkColor());
    EXPECT_FALSE(m->model()->headerData(1, Qt::Vertical, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(m->model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->model()->index(2, 1).data(Qt::AccessibleDescriptionRole).toString(), "i, j");
    EXPECT_EQ(m->model()->index(2, 0).data(Qt::AccessibleDescriptionRole).toString(), "i");
    EXPECT_FALSE(m->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).isValid());
    // The header grew to show the pointer whole.
    QFont bold = m->verticalHeader()->font();
    bold.setBold(true);
    EXPECT_GE(m->verticalHeader()->width(), QFontMetrics(bold).horizontalAdvance("i → 3"));
}

using IndexPointersRun = WorkbenchTest;

// A stop mark after the comparison: each pause lights the cells changed since the previous
// one, which after a swap are a[j] and a[j + 1], with the pointer j at the first of them.
TEST_F(IndexPointersRun, ABubbleSortsSwapLightsTwoCellsAtPointerJ) {
    Doc->SetLines(
        {"začátek", "  n := 8;", "  k := 0;",
         "  a[1] := 5; a[2] := 1; a[3] := 4; a[4] := 2; a[5] := 8; a[6] := 3; a[7] := 7; a[8] := 6;",
         "  pro i od 1 do n - 1 opakuj", "    pro j od 1 do n - i opakuj", "    začátek",
         "      jestliže a[j] > a[j + 1] pak", "      začátek", "        t := a[j];",
         "        a[j] := a[j + 1];", "        a[j + 1] := t;", "      konec;", "      k := k + 1;",
         "    konec;", "konec"});
    Doc->ToggleStopMark(14);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    TArrayTable *a = Panels().ArrayView("a", false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Captions(a, Qt::Vertical)[0], "j → 1");

    struct TPause {
        int J;
        std::vector<int> Lit; // indices of a
    };
    const TPause pauses[] = {{2, {2, 3}}, {3, {3, 4}}, {4, {}}, {5, {5, 6}}};
    for (const TPause &pause : pauses) {
        ASSERT_TRUE(Trigger(W->Action("actRun")));
        WaitFor(rsPaused);
        ASSERT_EQ(Variable("j"), QString::number(pause.J));
        QStringList expected;
        for (int index = 1; index <= 8; ++index)
            expected << (index == pause.J ? QStringLiteral("j → %1").arg(index) : QString::number(index));
        EXPECT_EQ(Captions(a, Qt::Vertical), expected);
        std::vector<int> lit;
        for (int row = 0; row < a->rowCount(); ++row)
            if (a->ArrayModel()->IsMarked(row, 0))
                lit.push_back(a->RowIndices()[row]);
        EXPECT_EQ(lit, pause.Lit) << "j = " << pause.J;
    }
    Doc->ToggleStopMark(14);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    for (int index = 1; index <= 8; ++index)
        EXPECT_EQ(a->CellText(index - 1, 0), QString::number(index));
}

// At a pause the row a pointer names comes into view, also far from the last change.
TEST_F(IndexPointersRun, APauseScrollsThePointersRowIntoView) {
    Doc->SetLines(
        {"začátek", "  pro i od 1 do 200 opakuj a[i] := i;", "  j := 150;", "  x := a[j];", "konec"});
    Doc->ToggleStopMark(4);
    W->findChild<QDockWidget *>("dcpArrays")->show();
    W->findChild<QDockWidget *>("dcpArrays")->raise();
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    TArrayTable *a = Panels().ArrayView("a", false);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->RowIndices()[149], 150);
    const QRect cell = a->visualRect(a->model()->index(149, 0));
    EXPECT_TRUE(a->viewport()->rect().intersects(cell)) << cell.y() << " in " << a->viewport()->height();
    Doc->ToggleStopMark(4);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
}
