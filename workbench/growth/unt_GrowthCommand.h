#pragma once
// Run > Measure growth: the main window's one hook into the growth window. The command opens
// the growth window (one for the main window, kept between uses) on the active algorithm as
// it stands in its editor, unsaved changes included, read in the vocabulary its first word
// tells, with the experiments of the NAME.tests beside it.
//
// Element name (language-file key, section "frmAlgorithms"): actMeasureGrowth.

class QAction;
class TWindowHost;

// Creates the command on `window`, after "Run tests" in the Run menu; returns it.
QAction *InstallGrowthCommand(TWindowHost &window);
