// The main window's side of the stored settings: the value gathered from what the window
// shows now and put back into it, the settings file read once at start and written once at
// exit, and the reset to defaults. The window keeps no copy of the value: gathering at exit
// takes the live state, so nothing can go stale.
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QListWidget>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsHistory.h"
#include "frm_AlgorithmsRun.h"
#include "frm_FirstRun.h"
#include "frm_RunPanels.h"
#include "unt_Help.h"
#include "unt_Highlighter.h"
#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "unt_Register.h"
#include "unt_SettingsFile.h"
#include "unt_SettingsPreset.h"

namespace {

// The screen rules in the order the settings store them.
constexpr THighlightRule StoredRules[StoredRuleCount] = {hrMain, hrKeyWords, hrString1, hrNumbers,
                                                         hrComment1};

TPanelFont PanelFontOf(const QFont &font) {
    TPanelFont result;
    result.Name = font.family();
    result.Size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    result.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                   (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    return result;
}

QFont WithPanelFont(QFont font, const TPanelFont &panelFont) {
    if (!panelFont.Name.isEmpty())
        font.setFamily(panelFont.Name);
    if (panelFont.Size >= MinFontSize && panelFont.Size <= MaxFontSize)
        font.setPointSize(panelFont.Size);
    font.setBold(panelFont.Style & fsBold);
    font.setItalic(panelFont.Style & fsItalic);
    font.setUnderline(panelFont.Style & fsUnderline);
    font.setStrikeOut(panelFont.Style & fsStrikeOut);
    return font;
}

// An action's caption as a box's title: without its keyboard mnemonic.
QString PlainCaption(QString caption) {
    static const QString Marker = QStringLiteral("\x01");
    caption.replace(QLatin1String("&&"), Marker);
    caption.remove(u'&');
    return caption.replace(Marker, QStringLiteral("&"));
}

} // namespace

TSettings TfrmAlgorithms::GatherSettings() const {
    TSettings s;
    s.Language = FLanguage;
    s.Editor = FEditorSettings;
    for (int i = 0; i < StoredRuleCount; ++i)
        s.Rules[i] = susKirda->Rule(StoredRules[i]);

    const TRunPanels *panels = FAlgorithmsRun->Panels();
    s.OutputFont = PanelFontOf(panels->memOutput->font());
    s.ErrorsFont = PanelFontOf(panels->lboErrors->font());
    s.VariablesFont = PanelFontOf(panels->grdVariables->font());
    s.ValueAlignment = ValueAlignmentOf(panels->ValueAlignment());
    s.ArrayAlignment = ValueAlignmentOf(panels->ArrayAlignment());

    const TKeyWords &keyWords = algAlgorithm.KeyWords();
    for (int k = 0; k < PseudoWordCount; ++k)
        s.PseudoWords[k] = keyWords.skw(TWordKind(k));
    s.PseudoMode = keyWords.PseudoMode;
    s.ReopenList = FReopenList;
    s.Layout = saveState();
    s.View = ViewPreferences();
    return s;
}

void TfrmAlgorithms::ApplySettings(const TSettings &s) {
    FLanguage = s.Language;
    FEditorSettings = s.Editor;
    ApplyEditorSettingsToAll();

    for (int i = 0; i < StoredRuleCount; ++i)
        susKirda->SetRule(StoredRules[i], s.Rules[i]);
    // The second string and comment rules always look like the first ones.
    susKirda->SetRule(hrString2, s.Rules[srString]);
    susKirda->SetRule(hrComment2, s.Rules[srComment]);
    susKirda->Reset();

    TRunPanels *panels = FAlgorithmsRun->Panels();
    panels->memOutput->setFont(WithPanelFont(panels->memOutput->font(), s.OutputFont));
    panels->lboErrors->setFont(WithPanelFont(panels->lboErrors->font(), s.ErrorsFont));
    const QFont variables = WithPanelFont(panels->grdVariables->font(), s.VariablesFont);
    panels->grdVariables->setFont(variables);
    for (TArrayTable *table : panels->ArrayTables())
        table->setFont(variables);
    panels->SetValueAlignment(QtAlignmentOf(s.ValueAlignment) | Qt::AlignVCenter);
    panels->SetArrayAlignment(QtAlignmentOf(s.ArrayAlignment) | Qt::AlignVCenter);

    TKeyWords &keyWords = algAlgorithm.KeyWords();
    for (int k = 0; k < PseudoWordCount; ++k)
        keyWords.Setskw(TWordKind(k), s.PseudoWords[k]);
    keyWords.PseudoMode = s.PseudoMode;
    RefreshKeyWordLists();

    ViewPreferences() = s.View;
    ShowViewPreferences();

    SetReopenList(s.ReopenList);
    // Layout data this build cannot read is ignored: the designed layout stays.
    if (!s.Layout.isEmpty())
        restoreState(s.Layout);
}

QString TfrmAlgorithms::SettingsFileName() const {
    return ::SettingsFileName(FProgramDir);
}

bool TfrmAlgorithms::LoadSettings() {
    FSettingsFile = TSettingsFile(SettingsFileName());
    // What the file does not hold, or holds damaged, keeps what the window has now.
    TSettings settings = GatherSettings();
    bool loaded = FSettingsFile.Load(settings);
    // Without a file of the user's own, a lab's preset beside the program: read, never written.
    if (!loaded && FSettingsFile.OnDisk() == sdAbsent) {
        const QString preset = SettingsPresetFileName(FProgramDir);
        if (!preset.isEmpty()) {
            TSettingsFile presetFile(preset);
            loaded = presetFile.Load(settings);
        }
    }
    if (!loaded)
        return false;
    const QString stored = ReadLanguage();
    if (!stored.isEmpty())
        settings.Language = stored;
    ApplySettings(settings);
    return true;
}

void TfrmAlgorithms::SaveSettings() {
    const TSettings settings = GatherSettings();
    WriteLanguage(settings.Language);
    // The file the start looked at, which knows whether it may be written over; a file named
    // anew since then (the tests do) was never looked at.
    if (FSettingsFile.FileName() != SettingsFileName())
        FSettingsFile = TSettingsFile(SettingsFileName());
    FSettingsFile.Save(settings);
}

void TfrmAlgorithms::SaveSettingsOrTell() {
    try {
        SaveSettings();
    } catch (const std::exception &e) {
        if (FSettingsFailureTold)
            return;
        FSettingsFailureTold = true;
        Prompter().Error(this, QGuiApplication::applicationDisplayName(),
                         FormatMessage(QStringLiteral("SettingsNotWritten"), {QString::fromUtf8(e.what())}));
    }
}

void TfrmAlgorithms::ShowViewPreferences() {
    FAlgorithmsRun->Debug()->SetLiveCheckEnabled(ViewPreferences().LiveCheck);
    FAlgorithmsHistory->ShowViewPreferences();
}

void TfrmAlgorithms::LoadStartSettings() {
    // What an older workbench kept beside the stored language comes over once; the settings
    // file, when it holds view preferences, has the last word.
    if (TakeOldViewPreferences(ViewPreferences()))
        ShowViewPreferences();
    if (LoadSettings())
        return;
    // A first start: the stored language if there is one (the settings file alone was
    // deleted), else the user's choice in the first-run dialog. A failure of the dialog
    // costs nothing but the choice: the start goes on in the language it has.
    const QString stored = ReadLanguage();
    if (!stored.isEmpty()) {
        FLanguage = stored;
    } else {
        try {
            FirstRun();
        } catch (...) {
        }
    }
    // The pseudocode words of the language's file (a missing or unreadable file is no news to
    // the user: the built-in words stay); words it holds that cannot be used are told once.
    FMendedKeyWords.clear();
    algAlgorithm.KeyWords().LoadFromLanguageFile(LanguageFileName().toStdString(), &FMendedKeyWords);
}

void TfrmAlgorithms::FirstRun() {
    TfrmFirstRun dialog(FProgramDir);
    // With no language to choose the dialog would close by itself at once: it is not shown.
    if (dialog.cbxLanguage->count() == 0)
        return;
    // Its help speaks the language being chosen, not the one the window has yet.
    connect(&dialog, &TfrmFirstRun::HelpRequested, this, [&dialog](const QString &topic) {
        OpenHelpInLocale(topic, ReadLngValue(dialog.ChosenLanguageFile(), QStringLiteral("Language"),
                                             QStringLiteral("Locale")));
    });
    Prompter().ExecFirstRun(&dialog);
    if (!dialog.Language().isEmpty())
        FLanguage = dialog.Language();
}

void TfrmAlgorithms::actSetupDefaultExecute() {
    const QString caption = PlainCaption(actSetupDefault->text());
    if (Prompter().Question(this, caption, GetMessageText(QStringLiteral("DefaultSetupQuestion")),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The running program keeps its settings; the next start begins from the defaults.
    FResetPending = true;
    ScheduleEnabling();
    DeleteSettingsFile(SettingsFileName());
    WriteLanguage(QString());
    Prompter().Information(this, caption, GetMessageText(QStringLiteral("DefaultSetup")));
}
