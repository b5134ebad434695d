// The one vocabulary of the window follows an opened algorithm that begins with the other
// vocabulary's begin word, says so, and every change of it checks the document again at once.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "frm_AlgorithmsDebug.h"
#include "unt_LiveCheck.h"
#include "unt_Localization.h"
#include "workbench_fixture.h"

namespace {

class VocabularyTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        ASSERT_TRUE(Dir.isValid());
        Check = Run->Debug()->LiveCheck;
    }
    QString Write(const QString &name, const QByteArray &text) {
        const QString path = Dir.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    bool Pseudo() const { return W->Algorithm().KeyWords().PseudoMode; }
    // Waits, at most a few seconds, for the live check to report `count` results in all.
    bool WaitChecks(int count) {
        QElapsedTimer clock;
        clock.start();
        while (Check->ChecksDone() < count && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return Check->ChecksDone() >= count;
    }
    QTemporaryDir Dir;
    TLiveCheck *Check = nullptr;
};

const QByteArray CodeText = "// bubble sort\r\nbegin\r\n  write(1)\r\nend\r\n";
const QByteArray PseudoText = "{ sum }\r\nzačátek\r\n  napiš(2)\r\nkonec\r\n";

} // namespace

TEST_F(VocabularyTest, OpeningAFileOfEachVocabularySwitchesTheModeAndNamesTheDocumentsLeftBehind) {
    const QString code = Write("bubble_code.vlm", CodeText);
    const QString pseudo = Write("soucet.vlm", PseudoText);
    ASSERT_TRUE(Pseudo());

    ASSERT_TRUE(W->OpenAlgorithm(code));
    EXPECT_FALSE(Pseudo());
    UpdateActions();
    EXPECT_TRUE(W->Action("actModeCode")->isChecked());
    // The new document of the start begins with the pseudocode's begin word.
    EXPECT_EQ(W->Hint(),
              FormatMessage("VocabularyFollowed", {"bubble_code.vlm", W->VocabularyName(false)}) + u' ' +
                  FormatMessage("VocabularyLeftBehind", {W->VocabularyName(true), Doc->Caption()}));
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "1");
    EXPECT_TRUE(Errors().isEmpty());

    ASSERT_TRUE(W->OpenAlgorithm(pseudo));
    EXPECT_TRUE(Pseudo());
    EXPECT_TRUE(W->Hint().contains("bubble_code.vlm")) << W->Hint().toStdString();
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "2");

    // Neither begin word first: the vocabulary in use stays, and so does the status bar.
    W->ShowHint(QString());
    ASSERT_TRUE(W->OpenAlgorithm(Write("plain.vlm", "x := 1\r\n")));
    EXPECT_TRUE(Pseudo());
    EXPECT_TRUE(W->Hint().isEmpty());

    // The examples and a file already open follow the same rule.
    TfrmEditor *example = Edit->OpenExample(code);
    EXPECT_FALSE(Pseudo());
    W->Action("actModeKirda")->trigger();
    ASSERT_TRUE(W->OpenAlgorithm(code));
    EXPECT_FALSE(Pseudo());
    EXPECT_NE(W->ActiveEditor(), example);
}

TEST_F(VocabularyTest, AChangeOfModeChecksTheDocumentAgainAtOnceAndAnErrorOfTheOtherVocabularySaysSo) {
    Check->SetDelay(60000); // only an immediate check can come in time
    const int before = Check->ChecksDone();
    Doc->SetLines(QString::fromUtf8(CodeText).split("\r\n"));
    W->Action("actModeKirda")->trigger();
    ASSERT_TRUE(WaitChecks(before + 1));
    ASSERT_TRUE(Doc->HasLiveError());
    const QString advice = FormatMessage("VocabularyAdvice", {W->VocabularyName(false)});
    EXPECT_TRUE(Run->Debug()->pnlLiveCheck->text().endsWith(advice))
        << Run->Debug()->pnlLiveCheck->text().toStdString();

    W->Action("actModeCode")->trigger();
    ASSERT_TRUE(WaitChecks(before + 2));
    EXPECT_FALSE(Doc->HasLiveError());
    EXPECT_TRUE(Run->Debug()->pnlLiveCheck->text().isEmpty());
}
