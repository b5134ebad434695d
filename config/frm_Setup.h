#pragma once
// The settings dialog: the interface language, the editor font and line numbers, the file
// association, the fonts of the run panels, the alignment of values, the colours and font
// styles of the highlighted elements, and the pseudocode keyword set, with a live preview.
//
// The dialog works on copies (its own keyword set, highlighter rules, line and selection
// colours) and never touches the workbench: the workbench fills it before showing it, and a
// successful apply calls OnApply, whose handler copies everything back (unt_SettingsTransfer).
//
// The class is split by job: frm_Setup.cpp builds the window, translates it and runs apply,
// OK, Cancel and help; frm_SetupPages.cpp lays out the five pages; frm_SetupColors.cpp is the
// colour page and the preview; frm_SetupKeyWords.cpp the key word page.
//
// Element names (language-file keys, section "frmSetup"): the pages tshEditor,
// tshOutputWindows, tshJustify, tshColors, tshKeyWords of pcgMain; lblLanguage, cbxLanguage,
// grbFont, lblFontName, fcbFontName, lblFontSize, speFontSize, chbRowNumbers,
// chbAssociateExt; grbOutputFont, grbErrorsFont, grbVariablesFont with lblFontName*,
// fcbFontName*, lblFontSize*, speFontSize*, chbFontStyleBold* (* = Output, Errors,
// Variables); lblJustifyVariables, cbxJustifyVariables, lblJustifyArrays, cbxJustifyArrays;
// lblSchemes, cbxSchemes, lblElements, lbxElements, chgFontStyle, lblForeground,
// ccbForeground, lblBackground, ccbBackground, btnBackToAll; grdKeyWords (columns clmName,
// clmValue), lblMode, cbxMode, btnDefault; grbPreview with sedEditor; btnOK, btnCancel,
// btnApply; the actions actOK, actCancel, actApply, actBackgroundForAll,
// actDefaultKeyWords, actHelp.

#include <QColor>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

#include "unt_Appearance.h"
#include "vlm_KeyWords.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QsciScintilla;
class TColorPicker;
class TfmCxPanel;
class THighlightLexer;
class TKeyWordGrid;
class TSyntaxRules;

// The elements of the colour page, in their order.
enum TSetupElement {
    seText,
    seKeyWords,
    seString,
    seNumbers,
    seComment,
    seSelection,
    seActiveLine,
    seStopLine,
    seInvalidStopLine
};
constexpr int SetupElementCount = 9;

// The colour schemes, in the order of cbxSchemes.
enum TColorScheme { csCustom, csClassic, csWhite, csDark };

class TfrmSetup : public QDialog {
    Q_OBJECT
public:
    // `programDir` is where "Languages/" is looked for (empty: the running program's folder).
    explicit TfrmSetup(QWidget *parent = nullptr, const QString &programDir = QString());
    ~TfrmSetup() override;

    // ---- State ----
    // The working copy of the keyword set: the built-in words until the workbench fills it.
    TKeyWords SetupKeyWords;
    // Something was changed since the dialog was shown or last applied; enables Apply.
    bool SettingsChanged() const { return FSettingsChanged; }
    void SetSettingsChanged(bool changed);
    // The language list was changed since the dialog was shown, since the last successful
    // keyword load or since the default key words were loaded.
    bool LanguageChanged = false;
    // Set while OK runs the apply: the dialog is about to close.
    bool Closing = false;
    // Set while the dialog fills itself: the key word grid and the mode list do nothing then.
    bool Loading = false;
    // The dialog's copies of the line colours and of the selection colours.
    TLineColors LineColors;
    QColor SelectionForeground = QColor(0, 0, 128);
    QColor SelectionBackground = QColor(192, 192, 192);
    // The dialog's own highlighter rules ("susKirda"), shown by the preview.
    TSyntaxRules *susKirda = nullptr;
    // Fired by a successful apply, with the dialog itself.
    std::function<void(TfrmSetup &sender)> OnApply;

    // ---- Elements ----
    QTabWidget *pcgMain = nullptr;
    QWidget *tshEditor = nullptr, *tshOutputWindows = nullptr, *tshJustify = nullptr, *tshColors = nullptr,
            *tshKeyWords = nullptr;
    std::array<TfmCxPanel *, 5> Panels{};
    QSplitter *splMain = nullptr;

    QLabel *lblLanguage = nullptr;
    QComboBox *cbxLanguage = nullptr;
    QGroupBox *grbFont = nullptr;
    QLabel *lblFontName = nullptr, *lblFontSize = nullptr;
    QFontComboBox *fcbFontName = nullptr;
    QSpinBox *speFontSize = nullptr;
    QCheckBox *chbRowNumbers = nullptr, *chbAssociateExt = nullptr;

    QGroupBox *grbOutputFont = nullptr, *grbErrorsFont = nullptr, *grbVariablesFont = nullptr;
    QLabel *lblFontNameOutput = nullptr, *lblFontSizeOutput = nullptr;
    QLabel *lblFontNameErrors = nullptr, *lblFontSizeErrors = nullptr;
    QLabel *lblFontNameVariables = nullptr, *lblFontSizeVariables = nullptr;
    QFontComboBox *fcbFontNameOutput = nullptr, *fcbFontNameErrors = nullptr, *fcbFontNameVariables = nullptr;
    QSpinBox *speFontSizeOutput = nullptr, *speFontSizeErrors = nullptr, *speFontSizeVariables = nullptr;
    QCheckBox *chbFontStyleBoldOutput = nullptr, *chbFontStyleBoldErrors = nullptr,
              *chbFontStyleBoldVariables = nullptr;

    QLabel *lblJustifyVariables = nullptr, *lblJustifyArrays = nullptr;
    QComboBox *cbxJustifyVariables = nullptr, *cbxJustifyArrays = nullptr;

    QLabel *lblSchemes = nullptr, *lblElements = nullptr, *lblForeground = nullptr, *lblBackground = nullptr;
    QComboBox *cbxSchemes = nullptr;
    QListWidget *lbxElements = nullptr;
    QGroupBox *chgFontStyle = nullptr;
    // Bold, italic, underline (always disabled), strike-out.
    std::array<QCheckBox *, 4> chgFontStyleItems{};
    TColorPicker *ccbForeground = nullptr, *ccbBackground = nullptr;
    QPushButton *btnBackToAll = nullptr;

    TKeyWordGrid *grdKeyWords = nullptr;
    QLabel *lblMode = nullptr;
    QComboBox *cbxMode = nullptr;
    QPushButton *btnDefault = nullptr;

    QGroupBox *grbPreview = nullptr;
    QsciScintilla *sedEditor = nullptr;

    QPushButton *btnOK = nullptr, *btnCancel = nullptr, *btnApply = nullptr;
    QAction *actOK = nullptr, *actCancel = nullptr, *actApply = nullptr, *actBackgroundForAll = nullptr,
            *actDefaultKeyWords = nullptr, *actHelp = nullptr;

    // ---- Operations ----
    // Translates the dialog by a language file, with the extras of its section (the style
    // boxes, the colour descriptions, the no-colour text); a missing file changes nothing.
    void TranslateSetup(const QString &fileName);
    // Apply: true when OnApply ran or nothing was changed; false when a check or the user
    // stopped it (a refused key word, repeated key words, Cancel to the language question).
    bool actApplyExecute();
    void actOKExecute();
    void actCancelExecute();
    void actBackgroundForAllExecute();
    void actDefaultKeyWordsExecute();
    // The chosen language's key words into the working set: the built-in words, with those
    // its file names over them (a language without a "KeyWords" section, or without a file,
    // gets the built-in words), shown in the grid.
    void LoadLanguageKeyWords();
    // The help topic of the visible page.
    QString HelpTopic() const;

    // The colour page (frm_SetupColors.cpp).
    TRuleStyle ElementStyle(TSetupElement element) const;
    void SetElementForeground(TSetupElement element, const QColor &color);
    void SetElementBackground(TSetupElement element, const QColor &color);
    void SetElementStyle(TSetupElement element, quint8 style);
    void ApplyScheme(TColorScheme scheme);
    void ShowElement();
    quint8 ReadFontStyle() const;
    // The preview takes the dialog's copies (colours, fonts, line numbers) and repaints.
    void RefreshPreview();
    void RefreshPreviewKeyWords();
    void PaintPreviewMarks();
    // The key word page (frm_SetupKeyWords.cpp).
    void FillKeyWordGrid();
    bool CheckKeyWordsUnique();

    // Sizes each page's panel to its contents (texts change with the language) and keeps the
    // page at least that large, then centres the panel.
    void FitPanels();

    // The language file of the name the language list shows.
    QString ChosenLanguageFile() const;

signals:
    // F1: the help topic of the visible page.
    void HelpRequested(const QString &topic);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void CreateActions();
    void CreatePages();
    QWidget *CreateEditorPage();
    QWidget *CreateOutputPage();
    QWidget *CreateJustifyPage();
    QWidget *CreateColorsPage();
    QWidget *CreateKeyWordsPage();
    void CreatePreview();
    void ConnectControls();
    void SetupChanged();
    // Sizes are designed at 120 dots per inch: the factor for this screen.
    double Scale() const;
    void UpdateMinimumSize();
    void UpdateActions();
    void SetPreviewFont();
    void ElementColorChanged(bool foreground, const QColor &color);
    void StyleBoxChanged();
    void ColorsChanged();

    QString FProgramDir;
    bool FSettingsChanged = false;
    bool FShowingElement = false;
    THighlightLexer *FPreviewLexer = nullptr;
};
