#pragma once
// The settings moving between the workbench and the settings dialog: the dialog is filled
// from the workbench before it is shown, and each successful apply of the dialog copies its
// state back, applies the language, refreshes every document window and sets the file
// association. Both run on the main thread, in a fixed order: the old language's starting
// text of a new algorithm is read before the language changes, and the language is applied
// before the document windows are translated.
//
// Nothing here writes the settings file: the workbench writes it when it closes.

class TfrmAlgorithms;
class TfrmSetup;

void FillSetup(TfrmAlgorithms &workbench, TfrmSetup &dialog);
// The dialog's OnApply. Safe during a paused or running run: the keyword set and the error
// texts reach the core for its next pass only, and a document the run has locked keeps its text.
void ApplySetup(TfrmAlgorithms &workbench, TfrmSetup &dialog);
