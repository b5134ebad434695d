#pragma once
// The enabling of every command of the main window: one table, a row a command, and the one
// function that applies it. A row names the command (its object name: an action, or a menu),
// what it needs of the active document, the phases of a run it is enabled in, and an
// optional extra rule that the command's owner answers (a selection, a find text, a case
// file). The window applies the table when a run's phase or the active document changes,
// and when something an extra rule reads changes; never on every idle turn.
//
// A new command gets its row in EnablingRows (unt_Enabling.cpp); a new extra rule gets its
// value in TEnablingExtra and its answer from the command's owner (TEnabling::SetExtra).

#include <functional>
#include <map>
#include <span>
#include <vector>

#include "unt_RunController.h"

class QObject;

// What a command needs of the active document.
enum TDocumentNeed { dnNothing, dnDocument };

// The phases a command is enabled in, as a set.
enum TPhaseSet : unsigned {
    psIdle = 1u << rpIdle,
    psChecking = 1u << rpChecking,
    psStarting = 1u << rpStarting,
    psRunning = 1u << rpRunning,
    psPaused = 1u << rpPaused,
    psAny = psIdle | psChecking | psStarting | psRunning | psPaused,
    psIdleOrPaused = psIdle | psPaused,
    psBusy = psAny & ~psIdle, // a check or a run under way, also paused
};

// A rule beyond the document and the phase, answered by the command's owner.
enum TEnablingExtra {
    exNone,
    exModified,       // the document has unsaved changes
    exTwoDocuments,   // two documents or more are open
    exUndo,           // the document can undo, and no run panel has the focus
    exRedo,           // the document can redo, and no run panel has the focus
    exCopy,           // the focused run panel, else the document, has a selection
    exCut,            // the document has a selection, and no run panel has the focus
    exPaste,          // the document is writable, and no run panel has the focus
    exNoResetPending, // the default settings have not been asked for already
    exReopenList,     // the reopen list holds a file
    exFindText,       // a find text was given
    exExamples,       // the examples submenu holds an example
    exStopMarks,      // the document has stop marks
    exCasesFile,      // the document's case file exists and no tests run
    exRunEnded,       // a run has ended since the window opened (its report can be made)
    exShowingPast,    // the timeline shows a past step (there is a later one to go to)
};

struct TEnablingRule {
    const char *Command; // the object name
    TDocumentNeed Needs;
    unsigned Phases; // a TPhaseSet
    TEnablingExtra Extra;
};

// The table.
std::span<const TEnablingRule> EnablingRules();
// A row's verdict in a phase, with or without an active document, with its extra rule's
// answer (true where it has none).
bool RuleEnables(const TEnablingRule &rule, TRunPhase phase, bool hasDocument, bool extraHolds);

// Applies the table to the commands below a window, found by their object names.
class TEnabling {
public:
    explicit TEnabling(QObject &window) : FWindow(window) {}
    void SetExtra(TEnablingExtra extra, std::function<bool()> rule) { FExtras[extra] = std::move(rule); }
    void Apply(TRunPhase phase, bool hasDocument);

private:
    QObject *Target(size_t row);

    QObject &FWindow;
    std::map<TEnablingExtra, std::function<bool()>> FExtras;
    std::vector<QObject *> FTargets; // by row; found on first use
};
