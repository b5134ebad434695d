/*
 * Moves settings between the main window and the setup dialog. FillSetup copies the window's key
 * words, highlighter rules, editor options, run panel fonts, alignments, language and file
 * association into the dialog. ApplySetup carries the dialog's choices back, switches the language
 * and reapplies the editor settings. The run panels' fonts pass through ShowFont and TakeFont,
 * which keep only the family, the size and bold. ApplySetup can run while the dialog stays open
 * (Closing false), and then it retranslates the dialog too.
 */
#include "unt_SettingsTransfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QFontInfo>
#include <QListWidget>
#include <QSpinBox>

#include <Qsci/qsciscintilla.h>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "frm_Setup.h"
#include "unt_Highlighter.h"
#include "unt_Localization.h"
#include "unt_Register.h"

namespace {

// The highlighter attributes in the order they travel.
constexpr THighlightRule TravelOrder[] = {hrMain,    hrKeyWords, hrString1, hrString2,
                                          hrNumbers, hrComment1, hrComment2};

// Each pass reads the current style of `to` and replaces one part of it, so every other part of
// that style is kept until its own pass. Reset is called on `to` only after all three passes.
void CopyRules(const TSyntaxRules &from, TSyntaxRules &to) {
    // Backgrounds, then foregrounds, then styles.
    for (THighlightRule rule : TravelOrder) {
        TRuleStyle style = to.Rule(rule);
        style.Background = from.Rule(rule).Background;
        to.SetRule(rule, style);
    }
    for (THighlightRule rule : TravelOrder) {
        TRuleStyle style = to.Rule(rule);
        style.Foreground = from.Rule(rule).Foreground;
        to.SetRule(rule, style);
    }
    for (THighlightRule rule : TravelOrder) {
        TRuleStyle style = to.Rule(rule);
        style.FontStyle = from.Rule(rule).FontStyle;
        to.SetRule(rule, style);
    }
    to.Reset();
}

void ShowFont(const QFont &font, QFontComboBox *name, QSpinBox *size, QCheckBox *bold) {
    // The family is taken through QFontInfo, so the dialog shows the family actually matched
    // rather than the one that was requested.
    name->setCurrentFont(QFont(QFontInfo(font).family()));
    // A font sized in pixels has a pointSize of -1, and then the point size that QFontInfo
    // resolves is shown.
    size->setValue(font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize());
    bold->setChecked(font.bold());
}

// A bold box stands for a style that is bold alone or none.
QFont TakeFont(QFont font, QFontComboBox *name, QSpinBox *size, bool bold) {
    // Italic, underline and strike-out are always cleared, so a panel font that was italic loses
    // that style when the dialog's values are applied.
    font.setFamily(name->currentFont().family());
    font.setPointSize(size->value());
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QString ProgramPath() {
    return QCoreApplication::applicationFilePath();
}

} // namespace

void FillSetup(TfrmAlgorithms &w, TfrmSetup &dialog) {
    dialog.SetupKeyWords.Assign(w.Algorithm().KeyWords());
    CopyRules(w.ScreenRules(), *dialog.susKirda);
    dialog.SelectionForeground = w.EditorSettings().SelectionForeground;
    dialog.SelectionBackground = w.EditorSettings().SelectionBackground;
    dialog.LineColors = w.EditorSettings().LineColors;

    // An editor font left to the editor shows as the font the editor shows.
    QString editorFont = w.EditorSettings().FontName;
    // With no font name stored, the family of the first editor lexer's default font is shown. With
    // no editor open either, the box keeps what it had.
    if (editorFont.isEmpty() && !w.Editors().isEmpty())
        editorFont = QFontInfo(w.Editors().first()->Lexer()->defaultFont()).family();
    if (!editorFont.isEmpty())
        dialog.fcbFontName->setCurrentFont(QFont(editorFont));
    dialog.speFontSize->setValue(w.EditorSettings().FontSize);
    dialog.chbRowNumbers->setChecked(w.EditorSettings().ShowLineNumbers);

    TRunPanels *panels = w.AlgorithmsRun()->Panels();
    ShowFont(panels->memOutput->font(), dialog.fcbFontNameOutput, dialog.speFontSizeOutput,
             dialog.chbFontStyleBoldOutput);
    ShowFont(panels->lboErrors->font(), dialog.fcbFontNameErrors, dialog.speFontSizeErrors,
             dialog.chbFontStyleBoldErrors);
    ShowFont(panels->grdVariables->font(), dialog.fcbFontNameVariables, dialog.speFontSizeVariables,
             dialog.chbFontStyleBoldVariables);

    dialog.TranslateSetup(w.LanguageFileName());

    // The language item is matched case-insensitively by its text. No match leaves the index at
    // -1, which ApplySetup reads as keeping the current language.
    int language = -1;
    for (int i = 0; i < dialog.cbxLanguage->count(); ++i)
        if (dialog.cbxLanguage->itemText(i).compare(w.Language(), Qt::CaseInsensitive) == 0) {
            language = i;
            break;
        }
    dialog.cbxLanguage->setCurrentIndex(language);
    dialog.cbxSchemes->setCurrentIndex(csCustom);
    dialog.cbxMode->setCurrentIndex(dialog.SetupKeyWords.PseudoMode ? 1 : 0);
    // ValueAlignmentOf turns the panel's Qt alignment into a box index. ApplySetup turns the index
    // back with QtAlignmentOf and adds vertical centering.
    dialog.cbxJustifyVariables->setCurrentIndex(ValueAlignmentOf(panels->ValueAlignment()));
    dialog.cbxJustifyArrays->setCurrentIndex(ValueAlignmentOf(panels->ArrayAlignment()));
    dialog.chbAssociateExt->setChecked(IsAssociated(ProgramPath()));
    dialog.ShowElement();
    dialog.RefreshPreview();
}

void ApplySetup(TfrmAlgorithms &w, TfrmSetup &dialog) {
    // The order is rules, editor settings, panel fonts and alignments, key words, then language.
    // The editor settings are applied to every editor only at the very end.
    CopyRules(*dialog.susKirda, w.ScreenRules());
    TEditorSettings editorSettings = w.EditorSettings();
    editorSettings.SelectionForeground = dialog.SelectionForeground;
    editorSettings.SelectionBackground = dialog.SelectionBackground;
    editorSettings.LineColors = dialog.LineColors;
    editorSettings.FontName = dialog.fcbFontName->currentFont().family();
    editorSettings.FontSize = dialog.speFontSize->value();
    editorSettings.ShowLineNumbers = dialog.chbRowNumbers->isChecked();
    w.SetEditorSettings(editorSettings);

    TRunPanels *panels = w.AlgorithmsRun()->Panels();
    panels->memOutput->setFont(TakeFont(panels->memOutput->font(), dialog.fcbFontNameOutput,
                                        dialog.speFontSizeOutput,
                                        dialog.chbFontStyleBoldOutput->isChecked()));
    panels->lboErrors->setFont(TakeFont(panels->lboErrors->font(), dialog.fcbFontNameErrors,
                                        dialog.speFontSizeErrors,
                                        dialog.chbFontStyleBoldErrors->isChecked()));
    const QFont variables =
        TakeFont(panels->grdVariables->font(), dialog.fcbFontNameVariables, dialog.speFontSizeVariables,
                 dialog.chbFontStyleBoldVariables->isChecked());
    panels->grdVariables->setFont(variables);
    // The array tables take the variables' name and size, and the variables grid's style.
    for (TArrayTable *table : panels->ArrayTables())
        table->setFont(variables);

    // The boxes list the alignments in the order of TValueAlignment.
    panels->SetValueAlignment(QtAlignmentOf(TValueAlignment(dialog.cbxJustifyVariables->currentIndex())) |
                              Qt::AlignVCenter);
    panels->SetArrayAlignment(QtAlignmentOf(TValueAlignment(dialog.cbxJustifyArrays->currentIndex())) |
                              Qt::AlignVCenter);

    // The starting text of new algorithms follows a change of the pseudocode words that came
    // with a change of language.
    TKeyWords &keyWords = w.Algorithm().KeyWords();
    // An exchange of starting text needs changed pseudocode words in pseudo mode, and (see below)
    // a change of language as well.
    bool exchange = !dialog.SetupKeyWords.SamePseudoWords(&keyWords) && dialog.SetupKeyWords.PseudoMode;
    keyWords.Assign(dialog.SetupKeyWords);
    w.RefreshKeyWordLists();

    // With no language chosen in the list (its file is gone), the current language stays:
    // an empty one would be stored and ask for a language again at the next start.
    const QString language =
        dialog.cbxLanguage->currentIndex() >= 0 ? dialog.cbxLanguage->currentText() : w.Language();
    QString oldTemplate;
    exchange = exchange && w.Language() != language;
    // The old starting text is read from the current language's file before SetLanguage switches
    // it. Its quotes are removed so that it compares like the documents' text.
    if (exchange)
        oldTemplate = ReadLngValue(w.LanguageFileName(), QStringLiteral("frmEditor"),
                                   QStringLiteral("sedEditor.Lines.New"))
                          .remove(u'"');
    w.SetLanguage(language);
    // The file name is taken after SetLanguage, so it is the new language's file; it is used both
    // for translating and for the new starting text.
    const QString fileName = w.LanguageFileName();
    w.ApplyLanguage();
    if (!dialog.Closing) {
        dialog.TranslateSetup(fileName);
        dialog.cbxMode->setCurrentIndex(keyWords.PseudoMode ? 1 : 0);
    }
    w.UpdateTranslateCaption();

    QString newTemplate;
    if (exchange)
        newTemplate =
            ReadLngValue(fileName, QStringLiteral("frmEditor"), QStringLiteral("sedEditor.Lines.New"));
    for (TfrmEditor *editor : w.Editors()) {
        TranslateForm(editor, fileName, false);
        // Only an untouched new document, and none a run has locked, takes the new text.
        if (!exchange || !editor->FileName.isEmpty() || editor->Modified() || editor->sedEditor->isReadOnly())
            continue;
        // A document's lines, as comma text with quotes removed, must equal the old starting text
        // exactly; a new document with one line added no longer matches and keeps its text.
        if (ListToCommaText(editor->Lines()).remove(u'"') != oldTemplate)
            continue;
        editor->SetLines(CommaTextToList(newTemplate));
        // The undo buffer is emptied so that undo cannot bring back the old text. Both modified
        // flags are cleared so that the swap does not count as unsaved work.
        editor->sedEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        editor->sedEditor->setModified(false);
        editor->SetModified(false);
    }

    // The registry changes only when the wanted state differs; its failures are silent.
    try {
        SetAssociation(ProgramPath(), dialog.chbAssociateExt->isChecked());
    } catch (...) {
    }
    // The editor settings reach every editor last, after the language and the starting texts have
    // changed.
    w.ApplyEditorSettingsToAll();
}
