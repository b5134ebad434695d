// The main window's settings command: the settings dialog, filled from the window and
// applied back into it by each of its applies (unt_SettingsTransfer).
#include "frm_Algorithms.h"
#include "frm_Setup.h"
#include "unt_Help.h"
#include "unt_Prompts.h"
#include "unt_SettingsTransfer.h"

void TfrmAlgorithms::actSetupEditorExecute() {
    TfrmSetup dialog(this, FProgramDir);
    dialog.OnApply = [this](TfrmSetup &sender) {
        ApplySetup(*this, sender);
        // Kept at once, so a crash after OK loses nothing; a pending reset to defaults must
        // still leave no file.
        if (!FResetPending)
            SaveSettingsOrTell();
    };
    connect(&dialog, &TfrmSetup::HelpRequested, this, [](const QString &topic) { OpenHelp(topic); });
    FillSetup(*this, dialog);
    Prompter().ExecSetup(&dialog);
}
