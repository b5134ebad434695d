// Tools > Grade a class: the window grades a folder against a case file off the window's
// thread (each case in velmora-cli), fills the class matrix, keeps the graded rows on Stop and
// lists the rest as not graded, saves the reports without overwriting a submission, and a
// double-click on a case's cell opens the submission with that case run in the tests panel.

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "fm_TestCases.h"
#include "frm_AlgorithmsTests.h"
#include "frm_Grading.h"
#include "frm_RunPanels.h"
#include "unt_Localization.h"
#include "workbench_fixture.h"

namespace {

const QByteArray Cases = "time limit: 1\n"
                         "=== small\n--- input\n4\n3\n--- expected\n7\n"
                         "=== negative\n--- input\n-4\n10\n--- expected\n6\n";
const QByteArray Correct = "začátek\n  čti(a);\n  čti(b);\n  napiš(a + b);\nkonec\n";
const QByteArray Wrong = "začátek\n  čti(a);\n  čti(b);\n  napiš(a - b);\nkonec\n";
const QByteArray Forever = "začátek\n  čti(a);\n  dokud true opakuj\n    a := a + 1;\nkonec\n";

class GradingTest : public WorkbenchTest {
protected:
    QString Write(const QString &name, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(Dir.filePath(name)).path());
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Opens the window by its command and picks the files through its file dialogs.
    TfrmGrading *Open() {
        QAction *action = W->findChild<QAction *>(QStringLiteral("actGradeClass"));
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(Trigger(action));
        TfrmGrading *grading = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TfrmGrading *>(window))
                grading = found;
        EXPECT_NE(grading, nullptr);
        grading->ProgramFile = QStringLiteral(VELMORA_CLI);
        Prompts.OnChooseFiles = [this, grading](QFileDialog *dialog) {
            return QStringList{dialog == grading->opdCases ? CasesFile : Dir.filePath("class")};
        };
        grading->btnCases->click();
        grading->btnFolder->click();
        EXPECT_EQ(CasesFile, grading->edtCases->text());
        return grading;
    }
    void WaitWhileGrading(TfrmGrading *grading) {
        while (grading->Grading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }
    QString Cell(TfrmGrading *g, int row, int column) { return g->grdClass->item(row, column)->text(); }

    QTemporaryDir Dir;
    QString CasesFile = Write("sum.tests", Cases);
};

TEST_F(GradingTest, GradesTheClassIntoTheMatrixAndSavesTheReports) {
    Write("class/ada.vlm", Correct);
    Write("class/bara.vlm", Wrong);
    Write("class/cyril.vlm", "začátek\n  čti(a);\n  napiš(a;\nkonec\n");
    Write("class/notes.txt", "not an algorithm");
    TfrmGrading *g = Open();
    ASSERT_TRUE(g->btnGrade->isEnabled());
    g->btnGrade->click();
    EXPECT_TRUE(g->btnStop->isEnabled());
    WaitWhileGrading(g);

    ASSERT_EQ(3, g->grdClass->rowCount()) << g->StatusText().toStdString();
    ASSERT_EQ(4, g->grdClass->columnCount()); // the submission, two cases, the score
    EXPECT_EQ("small", g->grdClass->horizontalHeaderItem(1)->text());
    const QString passed = GetMessageText("TestPassed"), wrong = GetMessageText("TestWrongOutput"),
                  notCompiled = GetMessageText("TestNotCompiled");
    const QString expected[3][3] = {
        {"ada.vlm", passed, passed}, {"bara.vlm", wrong, wrong}, {"cyril.vlm", notCompiled, notCompiled}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(expected[row][column], Cell(g, row, column)) << row << "," << column;
    EXPECT_EQ(TfmTestCases::FailedColor(), g->grdClass->item(1, 1)->background().color());
    EXPECT_TRUE(g->grdClass->item(1, 1)->toolTip().contains("7"))
        << g->grdClass->item(1, 1)->toolTip().toStdString();
    EXPECT_TRUE(Cell(g, 0, 3).startsWith("2 ")) << Cell(g, 0, 3).toStdString();
    EXPECT_TRUE(Cell(g, 1, 3).startsWith("0 ")) << Cell(g, 1, 3).toStdString();
    EXPECT_EQ(3, g->prbGrading->value());
    EXPECT_EQ(3, g->prbGrading->maximum());
    EXPECT_TRUE(g->ProgressText().contains("3")) << g->ProgressText().toStdString();
    ASSERT_EQ(1u, g->Result().NotGraded.size());
    EXPECT_EQ("notes.txt", g->Result().NotGraded[0].Name);
    EXPECT_TRUE(g->StatusText().contains("notes.txt")) << g->StatusText().toStdString();

    // The reports of the command line, chosen through the save dialog.
    const QString html = Dir.filePath("class.html"), csv = Dir.filePath("class.csv");
    ASSERT_TRUE(g->btnSaveHtml->isEnabled());
    Prompts.OnChooseFiles = [&](QFileDialog *) { return QStringList{html}; };
    g->btnSaveHtml->click();
    Prompts.OnChooseFiles = [&](QFileDialog *) { return QStringList{csv}; };
    g->btnSaveCsv->click();
    for (const QString &report : {html, csv}) {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << report.toStdString();
        const QByteArray text = file.readAll();
        for (const char *name : {"ada.vlm", "bara.vlm", "cyril.vlm"})
            EXPECT_TRUE(text.contains(name)) << report.toStdString() << " " << name;
    }
    EXPECT_TRUE(Prompts.Errors.isEmpty());
    // A report never overwrites what was graded.
    EXPECT_FALSE(g->SaveReport(grCsv, Dir.filePath("class/ada.vlm")));
    EXPECT_FALSE(g->SaveReport(grHtml, CasesFile));
    QFile ada(Dir.filePath("class/ada.vlm"));
    ASSERT_TRUE(ada.open(QIODevice::ReadOnly));
    EXPECT_EQ(Correct, ada.readAll());

    // A double-click on bara's "negative": bara opens, the tests panel runs that case with the
    // class's case file and pauses where it first goes wrong, the case's row selected.
    StatusEventsBefore = Run->StatusEvents();
    g->ActivateCell(1, 2);
    ASSERT_NE(W->ActiveEditor(), nullptr);
    EXPECT_EQ(QFileInfo(Dir.filePath("class/bara.vlm")).canonicalFilePath(),
              QFileInfo(W->ActiveEditor()->FileName).canonicalFilePath());
    WaitFor(rsPaused);
    auto *tests = W->findChild<TAlgorithmsTests *>();
    ASSERT_NE(tests, nullptr);
    EXPECT_EQ(CasesFile, tests->CasesFileFor(W->ActiveEditor()));
    ASSERT_EQ(2, tests->Panel->RowCount());
    EXPECT_EQ(1, tests->Panel->grdTests->currentRow());
    EXPECT_TRUE(tests->dcpTests->isVisible());
    EXPECT_EQ("negative", Run->Controller().CaseName());
    ASSERT_TRUE(Trigger(W->findChild<QAction *>(QStringLiteral("actStop"))));
    WaitFor(rsIdle);

    // A passed case pauses before its first command, ready to step.
    StatusEventsBefore = Run->StatusEvents();
    g->ActivateCell(0, 1);
    WaitFor(rsPaused);
    EXPECT_EQ(0, tests->Panel->grdTests->currentRow());
    EXPECT_EQ(QFileInfo(Dir.filePath("class/ada.vlm")).canonicalFilePath(),
              QFileInfo(W->ActiveEditor()->FileName).canonicalFilePath());
}

TEST_F(GradingTest, StopKeepsTheGradedRowsAndListsTheRestAsNotGraded) {
    Write("class/ada.vlm", Correct);
    for (const char *name : {"class/x1.vlm", "class/x2.vlm", "class/x3.vlm"})
        Write(name, Forever); // each case to its time limit
    TfrmGrading *g = Open();
    // Stop as soon as the first row shows, while x1's cases run to their time limit.
    QObject::connect(g->grdClass->model(), &QAbstractItemModel::rowsInserted, g->btnStop, &QPushButton::click,
                     Qt::SingleShotConnection);
    g->btnGrade->click();
    WaitWhileGrading(g);

    const int rows = g->grdClass->rowCount();
    QString shown;
    for (int row = 0; row < rows; ++row)
        shown += Cell(g, row, 0) + ": " + g->grdClass->item(row, 1)->toolTip() + "; ";
    ASSERT_GE(rows, 1);
    ASSERT_LE(rows, 2) << shown.toStdString(); // ada, and x1 when it was under way
    EXPECT_EQ("ada.vlm", Cell(g, 0, 0));
    EXPECT_EQ(GetMessageText("TestPassed"), Cell(g, 0, 1));
    EXPECT_EQ(size_t(rows), g->Result().Submissions.size());
    // Every file is accounted for: graded, or not graded for the Stop.
    EXPECT_EQ(size_t(4 - rows), g->Result().NotGraded.size());
    for (const TNotGraded &n : g->Result().NotGraded)
        EXPECT_EQ("the grading was stopped before it", n.Reason) << n.Name;
    EXPECT_EQ("x3.vlm", g->Result().NotGraded.back().Name);
    EXPECT_EQ(rows, g->prbGrading->value());
    EXPECT_TRUE(g->btnSaveCsv->isEnabled());
    EXPECT_TRUE(g->btnGrade->isEnabled());
}

TEST_F(GradingTest, AFolderWithoutAlgorithmsOrABrokenCaseFileIsToldAndNothingStarts) {
    Write("class/notes.txt", "x");
    TfrmGrading *g = Open();
    EXPECT_FALSE(g->Start());
    EXPECT_TRUE(g->StatusText().contains(".vlm")) << g->StatusText().toStdString();
    Write("class/ada.vlm", Correct);
    Write("sum.tests", "=== a\n--- input\n1\n--- result\n2\n");
    EXPECT_FALSE(g->Start());
    EXPECT_TRUE(g->StatusText().contains("sum.tests")) << g->StatusText().toStdString();
    g->ProgramFile = Dir.filePath("no-such-program");
    EXPECT_FALSE(g->Start());
    EXPECT_TRUE(g->StatusText().contains("no-such-program"));
    EXPECT_FALSE(g->Grading());
    EXPECT_EQ(0, g->grdClass->rowCount());
}

} // namespace
