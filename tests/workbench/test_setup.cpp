// The settings dialog on its own: the check of a typed key word, the uniqueness of an apply,
// the colour page with its schemes, the commands and their enabling, the language question,
// the translation with the dialog's extras, the preview's marks, help per page, and the
// colour pickers.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <memory>

#include "frm_Setup.h"
#include "prompter_double.h"
#include "unt_ColorPicker.h"
#include "unt_GutterGlyphs.h"
#include "unt_Highlighter.h"
#include "unt_KeyWordGrid.h"
#include "unt_Localization.h"
#include "vlm_Encoding.h"

namespace {

QString SourceDir() {
    return QString::fromUtf8(VELMORA_SOURCE_DIR);
}

QString LanguageFile(const char *name) {
    return SourceDir() + "/Languages/" + QString::fromUtf8(name) + ".lng";
}

class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override {
        MessageTable().clear();
        LoadDefaultMessages();
        Prompts.Answer = QMessageBox::Yes;
        SetPrompter(&Prompts);
        Dialog = std::make_unique<TfrmSetup>(nullptr, SourceDir());
        Dialog->OnApply = [this](TfrmSetup &) { ++Applies; };
        Dialog->show();
    }
    void TearDown() override {
        Dialog.reset();
        SetPrompter(nullptr);
    }

    // Types `word` into the key word row `row` as the user would, without posting it.
    QLineEdit *Type(int row, const QString &word) {
        Dialog->grdKeyWords->EditRow(row);
        QLineEdit *editor = Dialog->grdKeyWords->Editor();
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->setText(word);
        return editor;
    }
    void PressEnter(QLineEdit *editor) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &press);
        // The post is queued, and the move to the next row after it.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    TPrompterDouble Prompts;
    std::unique_ptr<TfrmSetup> Dialog;
    int Applies = 0;
};

TEST_F(SetupDialog, ATypedKeyWordIsTakenOnlyWhenItCanBeAKeyWord) {
    struct TCase {
        const char *Word;
        const char *Information; // the message shown, or null
        const char *Error;       // the error shown, or null
    };
    const TCase cases[] = {
        {"1x", "Klíčové slovo nesmí začínat číslem", nullptr},
        {"a b", "Klíčové slovo nesmí obsahovat nepovolené znaky", nullptr},
        {"+", "Klíčové slovo musí být platným slovem", nullptr},
        {"", "Klíčové slovo nesmí být prázdné", nullptr},
        {"'abc", nullptr, "Unclosed string"},
        // Comments are skipped by the checker, so such a word could never be used; nor can a
        // quoted text or an operator.
        {"{x}", "Klíčové slovo nesmí obsahovat nepovolené znaky", nullptr},
        {"//x", "Klíčové slovo nesmí obsahovat nepovolené znaky", nullptr},
        {"'x'", "Klíčové slovo nesmí obsahovat nepovolené znaky", nullptr},
        {"<=", "Klíčové slovo nesmí obsahovat nepovolené znaky", nullptr},
        {"když", nullptr, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Word);
        Prompts.Informations.clear();
        Prompts.Errors.clear();
        const std::string before = Dialog->SetupKeyWords.skw(wkIf);
        QLineEdit *editor = Type(0, QString::fromUtf8(c.Word));
        ASSERT_NE(editor, nullptr);
        const bool accepted = !c.Information && !c.Error;
        EXPECT_EQ(Dialog->grdKeyWords->PostEditing(), accepted);
        EXPECT_EQ(Prompts.Informations,
                  c.Information ? QStringList{QString::fromUtf8(c.Information)} : QStringList());
        EXPECT_EQ(Prompts.Errors, c.Error ? QStringList{QString::fromUtf8(c.Error)} : QStringList());
        if (accepted) {
            EXPECT_FALSE(Dialog->grdKeyWords->IsEditing());
            EXPECT_EQ(Dialog->SetupKeyWords.skw(wkIf), Utf8ToCp1250(c.Word));
            EXPECT_EQ(Dialog->grdKeyWords->Word(0), QString::fromUtf8(c.Word));
        } else {
            // Refused: the row stays in editing with what was typed, and nothing is taken.
            EXPECT_TRUE(Dialog->grdKeyWords->IsEditing());
            EXPECT_EQ(Dialog->grdKeyWords->Editor()->text(), QString::fromUtf8(c.Word));
            EXPECT_EQ(Dialog->SetupKeyWords.skw(wkIf), before);
            // An apply posts the row first, and stops there.
            Prompts.Informations.clear();
            EXPECT_FALSE(Dialog->actApplyExecute());
            EXPECT_EQ(Applies, 0);
            Dialog->grdKeyWords->CancelEditing();
        }
    }
    EXPECT_EQ(Prompts.InformationCaptions.value(0), QString()); // the boxes have no title
    EXPECT_TRUE(Dialog->SettingsChanged());
}

TEST_F(SetupDialog, EnterKeepsARefusedWordInEditingAndPostsAGoodOneMovingOn) {
    QLineEdit *editor = Type(2, QStringLiteral("1x"));
    PressEnter(editor);
    EXPECT_EQ(Prompts.Informations.size(), 1);
    EXPECT_TRUE(Dialog->grdKeyWords->IsEditing());
    EXPECT_EQ(Dialog->SetupKeyWords.skw(wkElse), "jinak");
    // The editor then loses its focus (a click elsewhere): the same word is not told again,
    // and it stays in editing.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(Dialog->grdKeyWords->Editor(), &out);
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(Prompts.Informations.size(), 1);
    ASSERT_TRUE(Dialog->grdKeyWords->IsEditing());
    EXPECT_EQ(Dialog->grdKeyWords->Editor()->text(), "1x");

    Dialog->grdKeyWords->Editor()->setText(QStringLiteral("Jinde"));
    PressEnter(Dialog->grdKeyWords->Editor());
    EXPECT_EQ(Prompts.Informations.size(), 1);
    EXPECT_FALSE(Dialog->grdKeyWords->IsEditing());
    EXPECT_EQ(Dialog->SetupKeyWords.skw(wkElse), "jinde"); // stored in lower case
    EXPECT_EQ(Dialog->grdKeyWords->currentRow(), 3);
    // The preview highlights the new word.
    EXPECT_TRUE(Dialog->susKirda->IsKeyWord(QStringLiteral("jinde")));
    EXPECT_FALSE(Dialog->susKirda->IsKeyWord(QStringLiteral("jinak")));
}

TEST_F(SetupDialog, RepeatedKeyWordsStopApplyAndOkOnTheLaterRow) {
    // "Dokud" on the slot of "for" (row 3) and "dokud" where it is (row 7).
    Type(3, QStringLiteral("Dokud"));
    ASSERT_TRUE(Dialog->grdKeyWords->PostEditing());
    Dialog->grdKeyWords->setCurrentCell(0, TKeyWordGrid::clValue);
    for (bool ok : {false, true}) {
        Prompts.Questions.clear();
        if (ok)
            Dialog->actOK->trigger();
        else
            EXPECT_FALSE(Dialog->actApplyExecute());
        EXPECT_EQ(Prompts.Questions,
                  QStringList{QString::fromUtf8(
                      "Každé klíčové slovo musí být unikátní (rozdílné od všech ostatních)")});
        EXPECT_EQ(Prompts.QuestionIcons.last(), QMessageBox::Warning);
        EXPECT_EQ(Dialog->grdKeyWords->currentRow(), 7);
        EXPECT_EQ(Applies, 0);
        EXPECT_TRUE(Dialog->SettingsChanged());
        EXPECT_TRUE(Dialog->isVisible());
    }
    // Mended, the apply goes through and stays on the row it was on.
    Type(7, QStringLiteral("zatímco"));
    ASSERT_TRUE(Dialog->grdKeyWords->PostEditing());
    EXPECT_TRUE(Dialog->actApplyExecute());
    EXPECT_EQ(Applies, 1);
    EXPECT_EQ(Dialog->grdKeyWords->currentRow(), 7);
    EXPECT_FALSE(Dialog->SettingsChanged());
    EXPECT_FALSE(Dialog->actApply->isEnabled());
}

TEST_F(SetupDialog, ASchemeThenOneChangedColourIsCustomAndKeepsTheSchemesOtherColours) {
    Dialog->cbxSchemes->setCurrentIndex(csDark);
    EXPECT_EQ(Dialog->susKirda->Rule(hrMain).Foreground, QColor(238, 238, 238));
    EXPECT_EQ(Dialog->susKirda->Rule(hrComment2).FontStyle, fsBold);
    EXPECT_EQ(Dialog->LineColors.ActiveLineBackground, QColor(255, 238, 98));
    EXPECT_EQ(Dialog->SelectionBackground, QColor(78, 150, 163));
    EXPECT_TRUE(Dialog->SettingsChanged());

    Dialog->lbxElements->setCurrentRow(seKeyWords);
    EXPECT_EQ(Dialog->ccbForeground->Color(), QColor(144, 238, 144));
    Dialog->ccbForeground->Choose(QColor(255, 0, 0));
    EXPECT_EQ(Dialog->cbxSchemes->currentIndex(), csCustom);
    EXPECT_EQ(Dialog->susKirda->Rule(hrKeyWords).Foreground, QColor(255, 0, 0));
    EXPECT_EQ(Dialog->susKirda->Rule(hrMain).Foreground, QColor(238, 238, 238));
    EXPECT_EQ(Dialog->susKirda->Rule(hrKeyWords).Background, QColor(0, 0, 0));

    // Strings and comments change both of their ranges; a line element its own fields.
    Dialog->lbxElements->setCurrentRow(seComment);
    Dialog->ccbBackground->Choose(QColor(0, 0, 128));
    EXPECT_EQ(Dialog->susKirda->Rule(hrComment1).Background, QColor(0, 0, 128));
    EXPECT_EQ(Dialog->susKirda->Rule(hrComment2).Background, QColor(0, 0, 128));
    Dialog->chgFontStyleItems[1]->setChecked(true);
    EXPECT_EQ(Dialog->susKirda->Rule(hrComment2).FontStyle, fsBold | fsItalic);
    Dialog->lbxElements->setCurrentRow(seStopLine);
    EXPECT_FALSE(Dialog->chgFontStyle->isEnabled());
    Dialog->ccbForeground->Choose(QColor(255, 255, 0));
    EXPECT_EQ(Dialog->LineColors.StopLineForeground, QColor(255, 255, 0));
    EXPECT_EQ(Dialog->ReadFontStyle(), 0);
}

TEST_F(SetupDialog, TheBackgroundForAllIsOfferedForTheHighlightedElementsOnly) {
    for (int row = 0; row < SetupElementCount; ++row) {
        Dialog->lbxElements->setCurrentRow(row);
        EXPECT_EQ(Dialog->actBackgroundForAll->isEnabled(), row <= seComment) << row;
        EXPECT_EQ(Dialog->chgFontStyle->isEnabled(), row <= seComment) << row;
        EXPECT_FALSE(Dialog->chgFontStyleItems[2]->isEnabled()) << row; // underline: shown only
    }
    Dialog->lbxElements->setCurrentRow(seNumbers);
    Dialog->ccbBackground->Choose(QColor(0, 128, 0));
    Dialog->actBackgroundForAll->trigger();
    for (THighlightRule rule : {hrMain, hrKeyWords, hrString1, hrString2, hrNumbers, hrComment1, hrComment2})
        EXPECT_EQ(Dialog->susKirda->Rule(rule).Background, QColor(0, 128, 0)) << rule;
    EXPECT_EQ(Dialog->SelectionBackground, QColor(192, 192, 192));
}

TEST_F(SetupDialog, OkWithoutAChangeClosesAtOnceAndApplyIsOnlyOfferedAfterOne) {
    EXPECT_FALSE(Dialog->actApply->isEnabled());
    Dialog->actOK->trigger();
    EXPECT_EQ(Applies, 0);
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog->isVisible());

    // Shown again, a change enables Apply, and OK applies once and closes.
    Dialog->show();
    EXPECT_FALSE(Dialog->SettingsChanged());
    Dialog->chbFontStyleBoldErrors->setChecked(!Dialog->chbFontStyleBoldErrors->isChecked());
    EXPECT_TRUE(Dialog->actApply->isEnabled());
    bool closingSeen = false;
    Dialog->OnApply = [&](TfrmSetup &sender) {
        ++Applies;
        closingSeen = sender.Closing;
    };
    Dialog->actOK->trigger();
    EXPECT_EQ(Applies, 1);
    EXPECT_TRUE(closingSeen);
    EXPECT_FALSE(Dialog->Closing);
    EXPECT_FALSE(Dialog->isVisible());
}

TEST_F(SetupDialog, TheLanguageQuestionCancelsLoadsOrGoesOn) {
    // The dialog speaks Czech (built-in messages); English is chosen.
    const int english = Dialog->cbxLanguage->findText(QStringLiteral("English"));
    ASSERT_GE(english, 0);
    Dialog->cbxLanguage->setCurrentIndex(english);
    EXPECT_TRUE(Dialog->LanguageChanged);
    Type(0, QStringLiteral("když"));
    ASSERT_TRUE(Dialog->grdKeyWords->PostEditing());

    Prompts.Answer = QMessageBox::Cancel;
    EXPECT_FALSE(Dialog->actApplyExecute());
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_EQ(Prompts.Questions[0], ReadLngMessage("LanguageChangedAndKeyWords", LanguageFile("English")) +
                                        "\n\n" + GetMessageText("LanguageChangedAndKeyWords"));
    EXPECT_EQ(Applies, 0);
    EXPECT_TRUE(Dialog->LanguageChanged);
    EXPECT_TRUE(Dialog->SettingsChanged());

    // Yes loads English's key words: its file names none, so they are the built-in words.
    Prompts.Answer = QMessageBox::Yes;
    EXPECT_TRUE(Dialog->actApplyExecute());
    EXPECT_EQ(Applies, 1);
    EXPECT_FALSE(Dialog->LanguageChanged);
    EXPECT_EQ(Dialog->SetupKeyWords.skw(wkIf), Utf8ToCp1250("jestliže"));
    EXPECT_EQ(Dialog->grdKeyWords->Word(0), QString::fromUtf8("jestliže"));

    // And so does "Default" while English is chosen.
    Type(0, QStringLiteral("když"));
    ASSERT_TRUE(Dialog->grdKeyWords->PostEditing());
    Dialog->actDefaultKeyWords->trigger();
    EXPECT_EQ(Dialog->SetupKeyWords.skw(wkIf), Utf8ToCp1250("jestliže"));
    Type(0, QStringLiteral("když"));
    ASSERT_TRUE(Dialog->grdKeyWords->PostEditing());

    // Czech again, and No: no load, the question stays pending for the next apply.
    Dialog->cbxLanguage->setCurrentIndex(Dialog->cbxLanguage->findText(QString::fromUtf8("Čeština")));
    Prompts.Answer = QMessageBox::No;
    Prompts.Questions.clear();
    MessageTable().clear();
    LoadMessages(LanguageFile("English")); // the workbench speaks English after the first apply
    EXPECT_TRUE(Dialog->actApplyExecute());
    EXPECT_EQ(Prompts.Questions.size(), 1);
    EXPECT_EQ(Dialog->SetupKeyWords.skw(wkIf), Utf8ToCp1250("když"));
    EXPECT_TRUE(Dialog->LanguageChanged);

    // The default key words of the chosen language put the built-in ones back.
    Dialog->actDefaultKeyWords->trigger();
    EXPECT_EQ(Dialog->SetupKeyWords.skw(wkIf), Utf8ToCp1250("jestliže"));
    EXPECT_EQ(Dialog->grdKeyWords->Word(0), QString::fromUtf8("jestliže"));
    EXPECT_FALSE(Dialog->LanguageChanged);
    EXPECT_TRUE(Dialog->SettingsChanged());
}

TEST_F(SetupDialog, TranslatesWithItsExtrasAndKeepsThePreviewMarked) {
    Dialog->TranslateSetup(LanguageFile("English"));
    EXPECT_EQ(Dialog->windowTitle(), "Settings");
    EXPECT_EQ(Dialog->pcgMain->tabText(3), "Colours");
    EXPECT_EQ(Dialog->btnOK->text(), "OK");
    EXPECT_EQ(Dialog->btnApply->text(), "Apply");
    EXPECT_EQ(Dialog->chgFontStyleItems[3]->text(), "Strikeout");
    EXPECT_EQ(Dialog->ccbForeground->Description(4), "Navy");
    EXPECT_EQ(Dialog->ccbBackground->NoColorText(), "No colour set");
    EXPECT_EQ(Dialog->lbxElements->item(0)->text(), "Plain text");
    EXPECT_EQ(Dialog->grdKeyWords->horizontalHeaderItem(TKeyWordGrid::clValue)->text(), "Pseudocode");
    EXPECT_EQ(Dialog->sedEditor->text(0).trimmed(), "{ A sample algorithm }");
    EXPECT_EQ(Dialog->cbxSchemes->currentIndex(), csCustom);
    EXPECT_FALSE(Dialog->SettingsChanged()); // translating is no change of the user's

    // Lines 3 to 7 carry the document windows' marks, the marked lines their colours.
    const std::pair<int, int> glyphs[] = {
        {3, ggCommand}, {4, ggInvalidStop}, {5, ggStop}, {6, ggActive}, {7, ggCommand}};
    for (auto [line, glyph] : glyphs)
        EXPECT_TRUE(Dialog->sedEditor->markersAtLine(line - 1) & (1 << glyph)) << line;
    EXPECT_EQ(Dialog->sedEditor->markersAtLine(1) & 0x1F, 0u);
    EXPECT_NE(Dialog->sedEditor->markersAtLine(5) & ~0x1Fu, 0u); // the current line's background

    // A missing file changes nothing.
    Dialog->TranslateSetup(SourceDir() + "/Languages/Nowhere.lng");
    EXPECT_EQ(Dialog->windowTitle(), "Settings");
}

TEST_F(SetupDialog, F1AsksForTheTopicOfTheVisiblePage) {
    QStringList topics;
    QObject::connect(Dialog.get(), &TfrmSetup::HelpRequested, [&](const QString &topic) { topics << topic; });
    for (QWidget *page : {Dialog->tshEditor, Dialog->tshOutputWindows, Dialog->tshJustify, Dialog->tshColors,
                          Dialog->tshKeyWords}) {
        Dialog->pcgMain->setCurrentWidget(page);
        Dialog->actHelp->trigger();
    }
    EXPECT_EQ(topics, QStringList({"3-12-1", "3-12", "3-12", "3-12-2", "3-12-3"}));
    EXPECT_EQ(Dialog->actHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(SetupDialog, NothingIsCutOffAtTheSmallestSize) {
    Dialog->resize(Dialog->minimumSize());
    QCoreApplication::processEvents();
    for (QWidget *page : {Dialog->tshEditor, Dialog->tshOutputWindows, Dialog->tshJustify, Dialog->tshColors,
                          Dialog->tshKeyWords}) {
        Dialog->pcgMain->setCurrentWidget(page);
        QCoreApplication::processEvents();
        for (QWidget *panel : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_GE(panel->x(), 0);
            EXPECT_GE(panel->y(), 0);
            EXPECT_LE(panel->x() + panel->width(), page->width()) << page->objectName().toStdString();
            EXPECT_LE(panel->y() + panel->height(), page->height()) << page->objectName().toStdString();
        }
    }
    EXPECT_GE(Dialog->sedEditor->height(), 60);
}

// ---- The colour pickers -----------------------------------------------------------------

TEST(ColorPicker, NamesAColourByDescriptionX11NameSymbolicNameOrNumber) {
    TColorPicker picker;
    EXPECT_EQ(picker.ColorText(QColor(0, 0, 128)), QString::fromUtf8("Tmavě modrá"));
    picker.SetDescription(4, QString());
    EXPECT_EQ(picker.ColorText(QColor(0, 0, 128)), "navy");
    EXPECT_EQ(picker.ColorText(QColor(166, 202, 240)), "clSkyBlue");
    EXPECT_EQ(picker.ColorText(QColor(1, 2, 3)), "$00030201");
    EXPECT_EQ(picker.ColorText(QColor()), QString::fromUtf8("Barva není určena"));

    picker.SetColor(QColor());
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_EQ(picker.placeholderText(), QString::fromUtf8("Barva není určena"));
    picker.SetNoColorText("No colour set");
    EXPECT_EQ(picker.placeholderText(), "No colour set");
}

TEST(ColorPicker, KeepsTheFiveColoursLastPickedAtTheTop) {
    TColorPicker picker;
    QList<QColor> reported;
    QObject::connect(&picker, &TColorPicker::ColorChanged, [&](const QColor &c) { reported << c; });
    int next = 0;
    picker.AskForColor = [&](QWidget *, const QColor &) { return QColor(10 + next++, 20, 30); };
    const int more = picker.count() - 1;
    for (int n = 0; n < 6; ++n)
        emit picker.activated(picker.count() - 1);
    EXPECT_EQ(picker.count() - 1, more + TColorPicker::RecentColorLimit);
    EXPECT_EQ(picker.RecentColors().size(), TColorPicker::RecentColorLimit);
    EXPECT_EQ(picker.RecentColors().first(), QColor(15, 20, 30));
    EXPECT_EQ(picker.itemData(0).value<QColor>(), QColor(15, 20, 30));
    EXPECT_EQ(picker.Color(), QColor(15, 20, 30));
    EXPECT_EQ(reported.size(), 6);

    // A cancelled colour dialog keeps the colour; a named colour is no recent one.
    picker.AskForColor = [](QWidget *, const QColor &) { return QColor(); };
    emit picker.activated(picker.count() - 1);
    EXPECT_EQ(picker.Color(), QColor(15, 20, 30));
    EXPECT_EQ(reported.size(), 6);
    picker.Choose(QColor(255, 0, 0));
    EXPECT_EQ(picker.RecentColors().first(), QColor(15, 20, 30));
    EXPECT_EQ(picker.currentText(), QString::fromUtf8("Červená"));
}

} // namespace

// The Mode box shows its longest choice whole in either language, also in 14 pt bold.
TEST_F(SetupDialog, TheModeBoxIsWholeAfterASwitchAndIn14PointBold) {
    QFont big = Dialog->font();
    big.setPointSize(14);
    big.setBold(true);
    Dialog->setFont(big);
    Dialog->pcgMain->setCurrentWidget(Dialog->tshKeyWords);
    for (const char *language : {"English", "Čeština", "English"}) {
        Dialog->TranslateSetup(LanguageFile(language));
        QCoreApplication::processEvents();
        QComboBox *box = Dialog->cbxMode;
        int longest = 0;
        for (int item = 0; item < box->count(); ++item)
            longest = std::max(longest, box->fontMetrics().horizontalAdvance(box->itemText(item)));
        EXPECT_GE(box->width(), box->sizeHint().width()) << language;
        EXPECT_GT(box->width(), longest + 20) << language; // the text and the arrow
        EXPECT_GE(Dialog->lblMode->width(), Dialog->lblMode->sizeHint().width()) << language;
    }
}
