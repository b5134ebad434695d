// "Run tests" in the main window: the cases of the document's case file run on a thread of
// their own and fill the test cases panel; double-clicking a case runs it in the window with
// its input, pausing where it first went wrong.
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include "fm_TestCases.h"
#include "frm_AlgorithmsTests.h"
#include "unt_AlgorithmFile.h"
#include "unt_Localization.h"
#include "vlm_Encoding.h"
#include "vlm_Vocabulary.h"
#include "workbench_fixture.h"

namespace {

const QStringList Squares = {"začátek", "  čti(n);", "  pro i od 1 do n opakuj", "    napiš(i * i);",
                             "konec"};

const char *const SquaresCases =
    "# squares\n"
    "=== three\n--- input\n3\n--- expected\n1\n4\n9\n\n"
    "=== four, wrong on the third line\n--- input\n4\n--- expected\n1\n4\n8\n16\n\n"
    "=== too little input\n--- expected\n1\n";

class RunTestsTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        ASSERT_TRUE(Dir.isValid());
        Tests = W->AlgorithmsTests();
        ASSERT_NE(Tests, nullptr);
    }

    // An algorithm file with its case file beside it, opened as the active document.
    TfrmEditor *OpenWithCases(const QStringList &lines, const QByteArray &cases,
                              const QString &name = "squares") {
        QFile algorithm(Dir.filePath(name + ".vlm"));
        EXPECT_TRUE(algorithm.open(QIODevice::WriteOnly));
        algorithm.write(lines.join('\n').toUtf8());
        algorithm.close();
        if (!cases.isNull()) {
            QFile file(Dir.filePath(name + ".tests"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(cases);
        }
        EXPECT_TRUE(W->OpenAlgorithm(algorithm.fileName()));
        return W->ActiveEditor();
    }

    void WaitForCases() {
        while (Tests->Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        UpdateActions();
    }

    // What a double click on the row does; the run it starts is waited for with WaitFor.
    void DoubleClick(int row) {
        StatusEventsBefore = Run->StatusEvents();
        TPanelTable *grid = Tests->Panel->grdTests;
        emit grid->itemActivated(grid->item(row, 0));
    }

    TfmTestCases &Panel() { return *Tests->Panel; }

    QTemporaryDir Dir;
    TAlgorithmsTests *Tests = nullptr;
};

} // namespace

TEST_F(RunTestsTest, RowsShowEachCasePassedOrFailedWithTheFirstDifference) {
    TfrmEditor *doc = OpenWithCases(Squares, SquaresCases);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    // The cases run on their own thread: the command returns at once and says so.
    EXPECT_TRUE(Tests->Running());
    EXPECT_FALSE(Tests->actRunTests->isEnabled());
    EXPECT_TRUE(Tests->dcpTests->isVisible());
    WaitForCases();

    ASSERT_EQ(Panel().RowCount(), 3);
    EXPECT_EQ(Panel().CaseName(0), "three");
    EXPECT_EQ(Panel().ResultText(0), "prošel");
    EXPECT_EQ(Panel().ResultColor(0), TfmTestCases::PassedColor());
    EXPECT_EQ(Panel().DetailText(0), "");

    EXPECT_EQ(Panel().CaseName(1), "four, wrong on the third line");
    EXPECT_EQ(Panel().ResultText(1), "chybný výstup");
    EXPECT_EQ(Panel().ResultColor(1), TfmTestCases::FailedColor());
    EXPECT_EQ(Panel().DetailText(1), "3. řádek výstupu: očekáváno \"8\", vypsáno \"9\"");

    EXPECT_EQ(Panel().ResultText(2), "čeká na vstup");
    EXPECT_EQ(Panel().ResultColor(2), TfmTestCases::FailedColor());
    EXPECT_EQ(Panel().DetailText(2), "čtení na řádku 2 chce víc vstupu, než případ dává (řádků vstupu: 0)");

    EXPECT_EQ(Panel().Summary(), "Úspěšné případy: 1 z 3; 1 z 3 bodů (33 %)");
    // Nothing of this touched the window's own run or asked for input.
    EXPECT_TRUE(Prompts.ReadLabels.isEmpty());
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reNone);
    EXPECT_TRUE(Tests->actRunTests->isEnabled());
}

// Points per case and the score, and a hidden case as students see it: its name and whether it
// passed, no difference quoting its expected output, no debug run showing its input.
TEST_F(RunTestsTest, PointsTheScoreAndHiddenCasesShowAsStudentsSeeThem) {
    OpenWithCases(Squares, "=== three\npoints: 2.5\n--- input\n3\n--- expected\n1\n4\n9\n\n"
                           "=== secret\nhidden: yes\n--- input\n2\n--- expected\n1\nSECRET-5\n");
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    WaitForCases();
    ASSERT_EQ(Panel().RowCount(), 2);
    EXPECT_EQ(Panel().PointsText(0), "2.5");
    EXPECT_EQ(Panel().CaseName(1), "secret (skrytý)");
    EXPECT_EQ(Panel().PointsText(1), "1");
    EXPECT_EQ(Panel().ResultText(1), "chybný výstup");
    EXPECT_EQ(Panel().ResultColor(1), TfmTestCases::FailedColor());
    EXPECT_EQ(Panel().DetailText(1), "");
    EXPECT_EQ(Panel().Summary(), "Úspěšné případy: 1 z 2; 2.5 z 3.5 bodů (71 %)");
    DoubleClick(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(Run->StatusEvents(), StatusEventsBefore);
}

TEST_F(RunTestsTest, TheCommandNeedsACaseFileBesideTheDocumentAndAnIdleRun) {
    // The fixture's new document has no file at all.
    UpdateActions();
    EXPECT_FALSE(Tests->actRunTests->isEnabled());
    TfrmEditor *alone = OpenWithCases(Squares, QByteArray(), "alone");
    ASSERT_NE(alone, nullptr);
    UpdateActions();
    EXPECT_FALSE(Tests->actRunTests->isEnabled());

    TfrmEditor *doc = OpenWithCases(Squares, SquaresCases);
    UpdateActions();
    EXPECT_TRUE(Tests->actRunTests->isEnabled());
    ASSERT_TRUE(Trigger(W->Action("actStepOver"))); // a paused run
    WaitFor(rsPaused);
    EXPECT_FALSE(Tests->actRunTests->isEnabled());
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
    EXPECT_TRUE(Tests->actRunTests->isEnabled());
    EXPECT_EQ(W->ActiveEditor(), doc);

    // Its own key, in the Run menu, shared with no other command.
    EXPECT_EQ(Tests->actRunTests->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F9));
    EXPECT_TRUE(W->findChild<QMenu *>("mnuRun")->actions().contains(Tests->actRunTests));
    QMap<QString, QString> taken;
    for (QAction *action : W->actions()) {
        for (const QKeySequence &keys : action->shortcuts()) {
            const QString text = keys.toString();
            EXPECT_FALSE(taken.contains(text))
                << text.toStdString() << " is both " << taken.value(text).toStdString() << " and "
                << action->objectName().toStdString();
            taken.insert(text, action->objectName());
        }
    }
}

TEST_F(RunTestsTest, ABrokenCaseFileIsToldWithItsLine) {
    OpenWithCases(Squares, "=== a\n--- input\n1\n--- expected\n1\n=== a\n");
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    WaitForCases();
    EXPECT_EQ(Panel().RowCount(), 0);
    EXPECT_TRUE(Panel().Summary().startsWith("squares.tests, řádek 6: ")) << Panel().Summary().toStdString();
}

// The wrong line comes from the third pass over the write: the run pauses before that pass,
// with the line marked and the right lines written, its read answered from the case.
TEST_F(RunTestsTest, DoubleClickPausesAtTheWriteWhoseLineFirstDiffers) {
    TfrmEditor *doc = OpenWithCases(Squares, SquaresCases);
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    WaitForCases();

    DoubleClick(1);
    WaitFor(rsPaused);
    EXPECT_TRUE(Prompts.ReadLabels.isEmpty()); // the read took the case's "4"
    EXPECT_EQ(doc->ActiveLine(), 4);
    EXPECT_EQ(Output(), "1\n4");
    EXPECT_EQ(Variable("n"), "4");
    EXPECT_EQ(Variable("i"), "3");
    EXPECT_TRUE(Panel().Summary().contains("(řádek 4)")) << Panel().Summary().toStdString();
    EXPECT_TRUE(Panel().Summary().contains("vypsáno \"9\"")) << Panel().Summary().toStdString();

    // A double click on another case meanwhile starts nothing, and says why.
    DoubleClick(0);
    EXPECT_EQ(W->Hint(), GetMessageText("TestCaseRunGoesOn"));
    EXPECT_EQ(Run->ShownStatus(), rsPaused);
    EXPECT_EQ(doc->ActiveLine(), 4);

    // The student steps on: the wrong line is written, then the run goes to its end.
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_EQ(Output(), "1\n4\n9");
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "1\n4\n9\n16");
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reFinished);

    // An ordinary run afterwards asks for its input again.
    Prompts.OnRead = [](const QString &, const QString &, QString &value) {
        value = "1";
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Prompts.ReadLabels, QStringList({"n"}));
    EXPECT_EQ(Output(), "1");
}

// A case that reads more than it gives pauses before the read that finds no input; that
// read then asks, as in any run.
TEST_F(RunTestsTest, DoubleClickOnACaseWithTooLittleInputPausesAtTheRead) {
    TfrmEditor *doc = OpenWithCases(Squares, SquaresCases);
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    WaitForCases();
    DoubleClick(2);
    WaitFor(rsPaused);
    EXPECT_EQ(doc->ActiveLine(), 2);
    EXPECT_TRUE(Prompts.ReadLabels.isEmpty());
    Prompts.OnRead = [](const QString &, const QString &, QString &value) {
        value = "2";
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Prompts.ReadLabels, QStringList({"n"}));
    EXPECT_EQ(Output(), "1\n4");
}

// After an edit the place found before may be wrong: the cases run again first, then the
// run pauses where the edited text goes wrong.
TEST_F(RunTestsTest, AfterAnEditTheCasesRunAgainBeforeTheDebugRun) {
    TfrmEditor *doc = OpenWithCases(Squares, SquaresCases);
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    WaitForCases();
    QStringList edited = Squares;
    edited.insert(2, "  napiš(1);"); // now the second line of every case is wrong
    doc->SetLines(edited);
    DoubleClick(1);
    EXPECT_TRUE(Tests->Running());
    WaitForCases();
    EXPECT_EQ(Panel().DetailText(1), "2. řádek výstupu: očekáváno \"4\", vypsáno \"1\"");
    StatusEventsBefore = 0;
    WaitFor(rsPaused);
    EXPECT_EQ(doc->ActiveLine(), 5);
    EXPECT_EQ(Output(), "1");
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
}

// Closing the window while an endless case runs neither hangs nor crashes.
TEST_F(RunTestsTest, ClosingWhileACaseLoopsEndsCleanly) {
    OpenWithCases({"začátek", "  dokud 1 = 1 opakuj", "    x := 1;", "konec"},
                  "time limit: 60\n=== forever\n--- expected\n1\n");
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    EXPECT_TRUE(Tests->Running());
    QCoreApplication::processEvents();
    W.reset();
    SUCCEED();
}

// A case stopped by an error pauses before the command of the error, one that runs too long
// somewhere in its loop; the student steps into the error from there.
TEST_F(RunTestsTest, DoubleClickOnAnErrorOrATimeLimitPausesWhereTheCaseWasStopped) {
    TfrmEditor *doc = OpenWithCases({"začátek", "  čti(a);", "  jestliže a = 1 pak", "    dokud 1 = 1 opakuj",
                                     "      x := 1;", "  napiš(10 div a);", "konec"},
                                    "=== zero\n--- input\n0\n--- expected\n0\n\n"
                                    "=== one\ntime limit: 0.3\n--- input\n1\n--- expected\n10\n");
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    WaitForCases();
    EXPECT_EQ(Panel().ResultText(0), "chyba");
    EXPECT_TRUE(Panel().DetailText(0).startsWith("[Chyba ")) << Panel().DetailText(0).toStdString();
    EXPECT_TRUE(Panel().DetailText(0).contains("(řádek 6)")) << Panel().DetailText(0).toStdString();
    EXPECT_EQ(Panel().ResultText(1), "časový limit");
    EXPECT_EQ(Panel().DetailText(1), "běží déle než 0.3 s");

    DoubleClick(0);
    WaitFor(rsPaused);
    EXPECT_EQ(doc->ActiveLine(), 6);
    EXPECT_EQ(Variable("a"), "0");
    EXPECT_TRUE(Errors().isEmpty());
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsIdle);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("(řádek 6)"));

    DoubleClick(1);
    WaitFor(rsPaused);
    EXPECT_TRUE(doc->ActiveLine() == 4 || doc->ActiveLine() == 5) << doc->ActiveLine();
    EXPECT_EQ(Variable("x"), "1");
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
}

// The panel, its rows and the command follow the language like the rest of the window.
TEST_F(RunTestsTest, ALanguageChangeTranslatesThePanelAndItsRows) {
    OpenWithCases(Squares, SquaresCases);
    ASSERT_TRUE(Trigger(Tests->actRunTests));
    WaitForCases();
    W->SetProgramDir(QStringLiteral(VELMORA_SOURCE_DIR));
    W->SetLanguage("English");
    W->ApplyLanguage();
    EXPECT_EQ(Tests->actRunTests->text(), "Run t&ests");
    EXPECT_EQ(Tests->dcpTests->windowTitle(), "Tests");
    EXPECT_EQ(Panel().grdTests->horizontalHeaderItem(1)->text(), "Points");
    EXPECT_EQ(Panel().grdTests->horizontalHeaderItem(3)->text(), "First difference");
    EXPECT_EQ(Panel().ResultText(0), "passed");
    EXPECT_EQ(Panel().DetailText(1), "output line 3: expected \"8\", got \"9\"");
    EXPECT_EQ(Panel().Summary(), "Cases passed: 1 of 3; 1 of 3 points (33 %)");
}

// The shipped examples, opened from the menu as unsaved copies, find the cases beside their
// files, and every case passes in the window as it does with the command-line tool.
TEST_F(RunTestsTest, EveryShippedExamplePassesItsCasesFromTheMenu) {
    const QDir examples(QStringLiteral(VELMORA_SOURCE_DIR "/examples"));
    const QStringList files = examples.entryList({"*.tests"}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 5);
    for (const QString &cases : files) {
        SCOPED_TRACE(cases.toStdString());
        const QString algorithm = examples.filePath(QFileInfo(cases).completeBaseName() + ".vlm");
        // The vocabulary as the command-line tool tells it.
        TAlgorithmFileFormat format;
        const bool code =
            IsCodeVocabulary(DocumentToCore(ReadAlgorithmFile(algorithm, format).join('\n').toStdString()));
        W->Algorithm().KeyWords().PseudoMode = !code;
        TfrmEditor *doc = Edit->OpenExample(algorithm);
        ASSERT_TRUE(doc->FileName.isEmpty());
        ASSERT_TRUE(Trigger(Tests->actRunTests));
        WaitForCases();
        ASSERT_GT(Panel().RowCount(), 0);
        for (int row = 0; row < Panel().RowCount(); ++row)
            EXPECT_EQ(Panel().ResultText(row), "prošel")
                << Panel().CaseName(row).toStdString() << ": " << Panel().DetailText(row).toStdString();
    }
}
