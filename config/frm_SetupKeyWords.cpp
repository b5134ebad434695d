// The key word page of the settings dialog: the grid filled from the working keyword set,
// the uniqueness check of an apply, and the default key words of the chosen language.
#include <QFile>

#include "frm_Setup.h"
#include "unt_KeyWordGrid.h"

void TfrmSetup::FillKeyWordGrid() {
    grdKeyWords->Fill(SetupKeyWords);
    RefreshPreviewKeyWords();
}

bool TfrmSetup::CheckKeyWordsUnique() {
    // The grid stands on the later of two equal words.
    return grdKeyWords->FindRepeatedWord() < 0;
}

void TfrmSetup::actDefaultKeyWordsExecute() {
    LoadLanguageKeyWords();
    SetSettingsChanged(true);
    LanguageChanged = false;
}

void TfrmSetup::LoadLanguageKeyWords() {
    TKeyWords defaults;
    defaults.PseudoMode = SetupKeyWords.PseudoMode;
    defaults.LoadFromLanguageFile(QFile::encodeName(ChosenLanguageFile()).toStdString());
    SetupKeyWords.Assign(defaults);
    Loading = true;
    FillKeyWordGrid();
    Loading = false;
}
