#pragma once
// Tools > Grade a class: the main window's one hook into the class grading window. The
// command opens the window (one for the main window, kept between uses, a top-level window
// of its own); a double-click in its matrix brings the main window to the front with that
// submission in the editor and, on a case's cell, runs that case in the test cases panel with
// the class's case file, ready to step.
//
// Element name (language-file key, section "frmAlgorithms"): actGradeClass.

class QAction;
class TWindowHost;

// Creates the command on `window`, at the end of the Tools menu; returns it.
QAction *InstallGradingCommand(TWindowHost &window);
