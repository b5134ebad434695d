// The interface language in the corners a language switch reaches late: Qt's print dialog, and
// the error line of a run paused in one language and ended in another, the variables grid's
// captions, and the status bar's run state and run end.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QPrintDialog>
#include <QStyle>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsRun.h"
#include "frm_RunPanels.h"
#include "unt_Localization.h"
#include "workbench_fixture.h"

namespace {

class LanguageCorners : public ::testing::Test {
protected:
    void SetUp() override {
        SetPrompter(&Prompts);
        W = std::make_unique<TfrmAlgorithms>(nullptr, QStringLiteral(VELMORA_SOURCE_DIR));
        SetLanguage(QStringLiteral("English"));
        W->show();
    }
    void TearDown() override {
        SetLanguage(QStringLiteral("English"));
        W.reset();
        SetPrompter(nullptr);
    }
    void SetLanguage(const QString &language) {
        W->SetLanguage(language);
        W->ApplyLanguage();
    }
    QStringList PrintDialogButtons() const {
        QStringList texts;
        for (const QAbstractButton *button : W->PrintDialog()->findChildren<QAbstractButton *>())
            if (!button->text().isEmpty())
                texts << button->text();
        texts.sort();
        return texts;
    }
    TPrompterDouble Prompts;
    std::unique_ptr<TfrmAlgorithms> W;
};

} // namespace

TEST_F(LanguageCorners, ThePrintDialogSpeaksTheLanguageChosen) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_cs.qm"))
        GTEST_SKIP() << "Qt's Czech translations are not installed";
    const QStringList english = PrintDialogButtons();
    ASSERT_FALSE(english.isEmpty());
    SetLanguage(QString::fromUtf8("Čeština"));
    const QStringList czech = PrintDialogButtons();
    EXPECT_NE(czech, english) << czech.join('|').toStdString();
    // The texts are Qt's own Czech ones, as every other Qt dialog shows them now.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    ASSERT_NE(cancel, "Cancel");
    EXPECT_TRUE(czech.contains(cancel)) << czech.join('|').toStdString();
}

// A run paused in Czech and ended after a switch to English reports its error in Czech only:
// its error texts are those of the language it started in, and so is the line's wording.
TEST_F(LanguageCorners, AnErrorAfterASwitchDuringAPauseIsInOneLanguage) {
    SetLanguage(QString::fromUtf8("Čeština"));
    TAlgorithmsRun &run = *W->AlgorithmsRun();
    TfrmEditor *doc = W->ActiveEditor();
    ASSERT_NE(doc, nullptr);
    doc->SetLines({QString::fromUtf8("začátek"), "  x := 1;", QString::fromUtf8("  napiš(y);"), "konec"});
    doc->ToggleStopMark(3);
    const auto waitFor = [&](TRunStatus status, int before) {
        while (run.StatusEvents() == before || run.ShownStatus() != status ||
               run.Controller().Status() != status)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    int before = run.StatusEvents();
    W->UpdateActions();
    W->Action("actRun")->trigger();
    waitFor(rsPaused, before);

    SetLanguage(QStringLiteral("English"));
    before = run.StatusEvents();
    W->UpdateActions();
    W->Action("actRun")->trigger();
    waitFor(rsIdle, before);
    QListWidget *errors = run.Panels()->lboErrors;
    ASSERT_EQ(errors->count(), 1);
    const QString line = errors->item(0)->text();
    EXPECT_TRUE(line.startsWith(QString::fromUtf8("[Chyba 3] (řádek 3): "))) << line.toStdString();
    EXPECT_FALSE(line.contains("is not defined")) << line.toStdString();
}

// The run state's light (its tooltip and the name a screen reader hears) and the run's end in
// the status bar are said again in the language switched to, during a pause and after a stop.
TEST_F(LanguageCorners, TheStatusBarsRunStateFollowsASwitch) {
    TAlgorithmsRun &run = *W->AlgorithmsRun();
    TfrmEditor *doc = W->ActiveEditor();
    ASSERT_NE(doc, nullptr);
    doc->SetLines({QString::fromUtf8("začátek"), "  x := 1;", QString::fromUtf8("  napiš(x);"), "konec"});
    doc->ToggleStopMark(3);
    const auto waitFor = [&](TRunStatus status, int before) {
        while (run.StatusEvents() == before || run.ShownStatus() != status ||
               run.Controller().Status() != status)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    QLabel *light = W->StatusPanel(TfrmAlgorithms::spRunState);
    const auto says = [&](const char *text) {
        EXPECT_EQ(light->toolTip(), QString::fromUtf8(text));
        EXPECT_EQ(light->accessibleName(), QString::fromUtf8(text));
    };
    says("Not running");
    int before = run.StatusEvents();
    W->UpdateActions();
    W->Action("actRun")->trigger();
    waitFor(rsPaused, before);
    says("Paused");
    SetLanguage(QString::fromUtf8("Čeština"));
    says("Pozastaveno");
    SetLanguage(QStringLiteral("English"));
    says("Paused");

    before = run.StatusEvents();
    W->UpdateActions();
    W->Action("actStop")->trigger();
    waitFor(rsIdle, before);
    says("Not running");
    EXPECT_EQ(W->Hint(), "Stopped");
    SetLanguage(QString::fromUtf8("Čeština"));
    says("Neběží");
    EXPECT_EQ(W->Hint(), "Zastaveno");
    W->ShowHint("x"); // another message is left alone
    SetLanguage(QStringLiteral("English"));
    EXPECT_EQ(W->Hint(), "x");
}

// The variables grid's captions fit their column in either language, also in the largest
// bold font the settings offer for the panel.
TEST_F(LanguageCorners, TheVariablesGridsCaptionsAreWholeAfterASwitchAndIn14PointBold) {
    QTableWidget *grid = W->AlgorithmsRun()->Panels()->grdVariables;
    QFont big = grid->font();
    big.setPointSize(14);
    big.setBold(true);
    grid->setFont(big);
    for (const char *language : {"Čeština", "English", "Čeština"}) {
        SetLanguage(QString::fromUtf8(language));
        QCoreApplication::processEvents();
        QHeaderView *header = grid->horizontalHeader();
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QString caption = grid->horizontalHeaderItem(column)->text();
            // The style draws the caption inside a margin on either side.
            const int needed = header->fontMetrics().horizontalAdvance(caption) +
                               2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            EXPECT_GE(header->sectionSize(column), needed)
                << language << ": " << caption.toStdString() << " in " << header->sectionSize(column);
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << language << ": " << column;
        }
    }
}
