// The settings dialog with the workbench: filled from it, applied back into it by each apply
// (and nothing before), safe while a run is paused, the language switch with the starting
// text of new algorithms, the association written only on a change, and the settings coming
// back after a restart.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include "frm_Setup.h"
#include "unt_ColorPicker.h"
#include "unt_Highlighter.h"
#include "unt_KeyWordGrid.h"
#include "unt_Localization.h"
#include "unt_Register.h"
#include "vlm_Encoding.h"
#include "workbench_fixture.h"

namespace {

const QColor Red(255, 0, 0);

// Puts `word` into the key word row of slot `row` and posts it.
void SetWord(TfrmSetup &dialog, int row, const QString &word) {
    dialog.grdKeyWords->EditRow(row);
    ASSERT_NE(dialog.grdKeyWords->Editor(), nullptr);
    dialog.grdKeyWords->Editor()->setText(word);
    ASSERT_TRUE(dialog.grdKeyWords->PostEditing());
}

class SetupTransfer : public WorkbenchTest {
protected:
    // Opens the dialog through the command; `user` acts in it as the user would, and returns
    // how the dialog ended.
    void OpenSetup(const std::function<int(TfrmSetup &)> &user) {
        Prompts.OnSetup = [&](QDialog *dialog) {
            auto *setup = qobject_cast<TfrmSetup *>(dialog);
            EXPECT_NE(setup, nullptr);
            if (!setup)
                return int(QDialog::Rejected);
            setup->show();
            const int result = user(*setup);
            setup->hide();
            return result;
        };
        UpdateActions();
        ASSERT_TRUE(W->Action("actSetupEditor")->isEnabled());
        W->Action("actSetupEditor")->trigger();
        Prompts.OnSetup = nullptr;
    }
};

TEST_F(SetupTransfer, FilledFromTheWorkbenchAndAppliedOnlyByApplyWhichCancelKeeps) {
    const QColor numbers = W->ScreenRules().Rule(hrNumbers).Foreground;
    OpenSetup([&](TfrmSetup &dialog) {
        // Filled from the workbench, clean when shown.
        EXPECT_EQ(dialog.SetupKeyWords.skw(wkIf), Utf8ToCp1250("jestliže"));
        EXPECT_EQ(dialog.cbxMode->currentIndex(), 1);
        EXPECT_EQ(dialog.susKirda->Rule(hrMain), W->ScreenRules().Rule(hrMain));
        EXPECT_EQ(dialog.LineColors, W->EditorSettings().LineColors);
        EXPECT_EQ(dialog.cbxSchemes->currentIndex(), csCustom);
        EXPECT_EQ(dialog.grdKeyWords->Word(0), QString::fromUtf8("jestliže"));
        EXPECT_FALSE(dialog.SettingsChanged());
        EXPECT_FALSE(dialog.actApply->isEnabled());

        dialog.lbxElements->setCurrentRow(seKeyWords);
        dialog.ccbForeground->Choose(Red);
        SetWord(dialog, 0, QString::fromUtf8("když"));
        dialog.speFontSizeOutput->setValue(14);
        // Nothing reaches the workbench before the apply.
        EXPECT_NE(W->ScreenRules().Rule(hrKeyWords).Foreground, Red);
        EXPECT_EQ(W->Algorithm().KeyWords().skw(wkIf), Utf8ToCp1250("jestliže"));
        dialog.actApply->trigger();
        EXPECT_FALSE(dialog.SettingsChanged());

        // A later change, then Cancel: only the first apply stays.
        dialog.lbxElements->setCurrentRow(seNumbers);
        dialog.ccbForeground->Choose(Red);
        SetWord(dialog, 1, QStringLiteral("potom"));
        dialog.actCancel->trigger();
        return dialog.result();
    });
    EXPECT_EQ(W->ScreenRules().Rule(hrKeyWords).Foreground, Red);
    EXPECT_EQ(Doc->Lexer()->color(hrKeyWords), Red); // the open editor shows it
    EXPECT_EQ(W->ScreenRules().Rule(hrNumbers).Foreground, numbers);
    EXPECT_EQ(W->Algorithm().KeyWords().skw(wkIf), Utf8ToCp1250("když"));
    EXPECT_EQ(W->Algorithm().KeyWords().skw(wkThen), "pak");
    EXPECT_TRUE(W->ScreenRules().IsKeyWord(QString::fromUtf8("když")));
    EXPECT_EQ(Panels().memOutput->font().pointSize(), 14);

    // The new word is checked and run.
    Doc->SetLines({"začátek", QString::fromUtf8("  když 1 < 2 pak napiš('ano');"), "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "ano");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(SetupTransfer, ApplyDuringAPausedRunReachesOnlyTheNextRun) {
    Doc->SetLines(
        {"začátek", "  x := 1;", QString::fromUtf8("  jestliže x = 1 pak napiš('staré');"), "konec"});
    Doc->ToggleStopMark(2);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);

    OpenSetup([&](TfrmSetup &dialog) {
        SetWord(dialog, 0, QString::fromUtf8("když"));
        dialog.lbxElements->setCurrentRow(seText);
        dialog.ccbBackground->Choose(QColor(0, 0, 0));
        dialog.actOK->trigger();
        return dialog.result();
    });
    EXPECT_EQ(W->Algorithm().KeyWords().skw(wkIf), Utf8ToCp1250("když"));
    EXPECT_EQ(W->Algorithm().Status(), rsPaused);
    // The document the run locked keeps its text and its current line.
    EXPECT_EQ(Doc->ActiveLine(), 2);

    ASSERT_TRUE(Trigger(W->Action("actRun"))); // goes on with the words it started with
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), QString::fromUtf8("staré"));
    EXPECT_TRUE(Errors().isEmpty());

    Doc->ToggleStopMark(2);
    Doc->SetLines({"začátek", "  x := 1;", QString::fromUtf8("  když x = 1 pak napiš('nové');"), "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), QString::fromUtf8("nové"));
}

TEST_F(SetupTransfer, TheAssociationIsWrittenOnlyOnAChange) {
    const QString program = QCoreApplication::applicationFilePath();
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          "/applications/velmora.desktop";
    UnregisterAssociation();
    ASSERT_FALSE(IsAssociated(program));

    auto apply = [&](bool associate, const char *marker) {
        OpenSetup([&](TfrmSetup &dialog) {
            if (marker) {
                EXPECT_EQ(dialog.chbAssociateExt->isChecked(), IsAssociated(program));
            }
            dialog.chbAssociateExt->setChecked(associate);
            dialog.chbFontStyleBoldErrors->setChecked(!dialog.chbFontStyleBoldErrors->isChecked());
            dialog.actApply->trigger();
            dialog.actCancel->trigger();
            return dialog.result();
        });
    };
    apply(true, nullptr);
    ASSERT_TRUE(IsAssociated(program));

    // A mark of ours in the entry survives an apply that wants what is there.
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("# untouched\n");
    file.close();
    apply(true, "checked");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("# untouched"));
    file.close();

    apply(false, "checked");
    EXPECT_FALSE(IsAssociated(program));
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(SetupTransfer, SettingsChosenInTheDialogComeBackAfterARestart) {
    OpenSetup([&](TfrmSetup &dialog) {
        dialog.lbxElements->setCurrentRow(seComment);
        dialog.ccbForeground->Choose(Red);
        dialog.chgFontStyleItems[0]->setChecked(true);
        dialog.lbxElements->setCurrentRow(seStopLine);
        dialog.ccbBackground->Choose(QColor(0, 128, 0));
        SetWord(dialog, 11, QStringLiteral("vypiš"));
        dialog.cbxMode->setCurrentIndex(0);
        dialog.speFontSize->setValue(15);
        dialog.chbRowNumbers->setChecked(false);
        dialog.speFontSizeVariables->setValue(12);
        dialog.chbFontStyleBoldVariables->setChecked(true);
        dialog.cbxJustifyVariables->setCurrentIndex(2);
        dialog.cbxJustifyArrays->setCurrentIndex(0);
        dialog.actOK->trigger();
        return dialog.result();
    });
    for (TfrmEditor *editor : W->Editors())
        editor->SetModified(false);
    ASSERT_TRUE(W->close());
    W.reset();
    W = std::make_unique<TfrmAlgorithms>();
    W->show();

    EXPECT_EQ(W->ScreenRules().Rule(hrComment2).Foreground, Red);
    EXPECT_EQ(W->ScreenRules().Rule(hrComment1).FontStyle, fsBold);
    EXPECT_EQ(W->EditorSettings().LineColors.StopLineBackground, QColor(0, 128, 0));
    EXPECT_EQ(W->Algorithm().KeyWords().skw(wkWrite), Utf8ToCp1250("vypiš"));
    EXPECT_FALSE(W->Algorithm().KeyWords().PseudoMode);
    EXPECT_EQ(W->EditorSettings().FontSize, 15);
    EXPECT_FALSE(W->EditorSettings().ShowLineNumbers);
    EXPECT_FALSE(W->ActiveEditor()->ShowLineNumbers());
    const TRunPanels *panels = W->AlgorithmsRun()->Panels();
    EXPECT_EQ(panels->grdVariables->font().pointSize(), 12);
    EXPECT_TRUE(panels->grdVariables->font().bold());
    EXPECT_EQ(panels->ValueAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(panels->ArrayAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

// Two languages of our own: switching to Beta loads its words and puts its starting text into
// an untouched new document.
class SetupLanguages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        QDir().mkpath(Folder.filePath("Languages"));
        Write("Alpha", "[Messages]\nLanguageChangedAndKeyWords=Alpha asks\n"
                       "[frmSetup]\nfrmSetup.Caption=Alpha settings\n"
                       "[frmEditor]\nsedEditor.Lines.New=\"{ }\",začátek,,konec\n");
        Write("Beta", "[Messages]\nLanguageChangedAndKeyWords=Beta asks\n"
                      "[frmSetup]\nfrmSetup.Caption=Beta settings\n"
                      "[frmEditor]\nsedEditor.Lines.New=\"{ beta }\",start,,stop\n"
                      "[KeyWords]\nbegin=start\nend=stop\n");
        WriteLanguage(QStringLiteral("Alpha"));
        SetPrompter(&Prompts);
        W = std::make_unique<TfrmAlgorithms>(nullptr, Folder.path());
        W->show();
    }
    void TearDown() override {
        W.reset();
        SetPrompter(nullptr);
    }
    void Write(const char *name, const char *text) {
        QFile file(Folder.filePath(QStringLiteral("Languages/%1.lng").arg(QString::fromLatin1(name))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void OpenSetup(const std::function<int(TfrmSetup &)> &user) {
        Prompts.OnSetup = [&](QDialog *dialog) {
            auto *setup = static_cast<TfrmSetup *>(dialog);
            setup->show();
            const int result = user(*setup);
            setup->hide();
            return result;
        };
        W->Action("actSetupEditor")->trigger();
    }

    QTemporaryDir Folder;
    TPrompterDouble Prompts;
    std::unique_ptr<TfrmAlgorithms> W;
};

TEST_F(SetupLanguages, ApplyTranslatesTheDialogAndExchangesOnlyUntouchedNewDocuments) {
    TfrmEditor *untouched = W->ActiveEditor();
    ASSERT_NE(untouched, nullptr);
    ASSERT_EQ(untouched->Lines(), QStringList({"{ }", QString::fromUtf8("začátek"), "", "konec"}));
    const QStringList alphaText = untouched->Lines();
    // Edited and edited back: the starting text, but the user's.
    TfrmEditor *edited = W->NewEditor();
    edited->sedEditor->append("x");
    edited->sedEditor->setText(alphaText.join('\n'));
    ASSERT_TRUE(edited->Modified());
    ASSERT_EQ(edited->Lines(), alphaText);
    // Untouched, but a file of the user's.
    TfrmEditor *named = W->NewEditor();
    named->FileName = Folder.filePath("saved.vlm");
    ASSERT_EQ(named->Lines(), alphaText);

    Prompts.Answer = QMessageBox::Yes;
    OpenSetup([&](TfrmSetup &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Alpha settings");
        dialog.cbxLanguage->setCurrentIndex(dialog.cbxLanguage->findText("Beta"));
        dialog.actApply->trigger();
        // Apply: the dialog speaks the new language, and took Beta's words.
        EXPECT_EQ(dialog.windowTitle(), "Beta settings");
        EXPECT_EQ(dialog.SetupKeyWords.skw(wkBegin), "start");
        EXPECT_EQ(W->Language(), "Beta");

        // OK with Alpha again: applied, but the closing dialog is not translated again.
        dialog.cbxLanguage->setCurrentIndex(dialog.cbxLanguage->findText("Alpha"));
        dialog.actOK->trigger();
        EXPECT_EQ(dialog.windowTitle(), "Beta settings");
        return dialog.result();
    });
    EXPECT_EQ(W->Language(), "Alpha");
    // Back in Alpha, whose file names no key words, Yes gave the built-in words, and the
    // untouched new document took Alpha's starting text again (it took Beta's at the apply);
    // it is still untouched. A document the user edited, or one with a file, kept its text.
    EXPECT_EQ(W->Algorithm().KeyWords().skw(wkBegin), Utf8ToCp1250("začátek"));
    EXPECT_EQ(untouched->Lines(), alphaText);
    EXPECT_FALSE(untouched->Modified());
    EXPECT_EQ(edited->Lines(), alphaText);
    EXPECT_TRUE(edited->Modified());
    EXPECT_EQ(named->Lines(), alphaText);
}

} // namespace
