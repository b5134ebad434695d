/*
 * Holds the table of when each main-window command is enabled and applies it. EnablingRules
 * exposes the rows, and RuleEnables gives one row's verdict from the document, the phase bit and
 * the extra rule's answer. TEnabling::Apply walks the rows and finds each command's object by name
 * below the window. It asks the owner's extra callback only when the rest of the row already
 * allows the command, and changes an object's enabled state only when it differs. Found objects
 * are cached by row index, so FTargets must follow the table's order.
 */
#include "unt_Enabling.h"

#include <QAction>
#include <QWidget>

namespace {

// One command a line: it reads by its columns.
// clang-format off
const TEnablingRule EnablingRows[] = {
    // File
    {"actNew",             dnNothing,  psIdle,         exNone},
    {"actOpen",            dnNothing,  psIdle,         exNone},
    {"mnuReopen",          dnNothing,  psIdle,         exReopenList},
    {"actSave",            dnDocument, psAny,          exModified},
    {"actSaveAs",          dnDocument, psIdle,         exNone},
    {"actClose",           dnDocument, psIdle,         exNone},
    {"actPreview",         dnDocument, psAny,          exNone},
    {"actPrint",           dnDocument, psAny,          exNone},
    {"actRunReport",       dnDocument, psIdle,         exRunEnded},
    {"actExportPython",    dnDocument, psIdle,         exNone},
    {"actExportPascal",    dnDocument, psIdle,         exNone},
    {"actExportC",         dnDocument, psIdle,         exNone},
    {"actExit",            dnNothing,  psAny,          exNone},
    // Edit
    {"actUndo",            dnDocument, psIdle,         exUndo},
    {"actRedo",            dnDocument, psIdle,         exRedo},
    {"actCopy",            dnNothing,  psAny,          exCopy},
    {"actCut",             dnDocument, psIdle,         exCut},
    {"actPaste",           dnDocument, psIdle,         exPaste},
    {"actSearch",          dnDocument, psAny,          exNone},
    {"actReplace",         dnDocument, psAny,          exNone},
    {"actSearchNext",      dnDocument, psAny,          exFindText},
    {"actSearchPrior",     dnDocument, psAny,          exFindText},
    {"mnuExamples",        dnNothing,  psIdle,         exExamples},
    // View
    {"actViewOutput",      dnNothing,  psAny,          exNone},
    {"actViewErrors",      dnNothing,  psAny,          exNone},
    {"actViewVariables",   dnNothing,  psAny,          exNone},
    {"actViewArrays",      dnNothing,  psAny,          exNone},
    // Run
    {"actCompile",         dnDocument, psIdle,         exNone},
    {"actRun",             dnDocument, psIdleOrPaused, exNone},
    {"actStepOver",        dnDocument, psIdleOrPaused, exNone},
    {"actRunToCursor",     dnDocument, psIdleOrPaused, exNone},
    {"actStop",            dnNothing,  psBusy,         exNone},
    {"actBreakPoint",      dnDocument, psAny,          exNone},
    {"actClearBreakPoints", dnDocument, psAny,         exStopMarks},
    {"actMeasureGrowth",   dnDocument, psIdle,         exNone},
    {"actStepBack",        dnDocument, psIdleOrPaused, exNone},
    {"actStepForward",     dnDocument, psIdleOrPaused, exShowingPast},
    {"actRunTests",        dnDocument, psIdle,         exCasesFile},
    // Tools
    {"actCodeFormat",      dnDocument, psIdle,         exNone},
    {"actKirdaToCode",     dnDocument, psIdle,         exNone},
    {"actModeKirda",       dnNothing,  psIdle,         exNone},
    {"actModeCode",        dnNothing,  psIdle,         exNone},
    {"actSetupEditor",     dnNothing,  psAny,          exNone}, // a pass keeps the words it started with
    {"actSetupDefault",    dnNothing,  psAny,          exNoResetPending},
    {"actGradeClass",      dnNothing,  psAny,          exNone}, // children grade; the window's run is not touched
    // Windows
    {"actCascade",         dnNothing,  psAny,          exTwoDocuments},
    {"actHorizontal",      dnNothing,  psAny,          exTwoDocuments},
    {"actVertical",        dnNothing,  psAny,          exTwoDocuments},
    {"actMinimize",        dnDocument, psIdle,         exNone},
    {"actNormalize",       dnDocument, psAny,          exNone},
    {"actMaximize",        dnDocument, psAny,          exNone},
    // Help
    {"actHelp",            dnNothing,  psAny,          exNone},
    {"actAbout",           dnNothing,  psAny,          exNone},
};
// clang-format on

} // namespace

// The rows are in static storage, so the span stays valid for the whole program, and a row's index
// is stable for TEnabling's cache.
std::span<const TEnablingRule> EnablingRules() {
    return EnablingRows;
}

// Phases is a bit set keyed by the TRunPhase value. For example, psIdleOrPaused holds the bits of
// rpIdle and rpPaused, so in rpRunning the shifted bit is not in the set and the verdict is false.
// A row with exNone ignores extraHolds.
bool RuleEnables(const TEnablingRule &rule, TRunPhase phase, bool hasDocument, bool extraHolds) {
    return (rule.Needs == dnNothing || hasDocument) && (rule.Phases & (1u << phase)) != 0 &&
           (rule.Extra == exNone || extraHolds);
}

// The cache is sized on first use, or again whenever the table's size differs, with every entry
// null. findChild searches all descendants of the window by object name. A row whose object is not
// found stays null and is searched for again on the next call.
QObject *TEnabling::Target(size_t row) {
    if (FTargets.size() != EnablingRules().size())
        FTargets.assign(EnablingRules().size(), nullptr);
    // Looked for until found: a part of the window may make its commands later.
    if (!FTargets[row])
        FTargets[row] = FWindow.findChild<QObject *>(QString::fromLatin1(EnablingRules()[row].Command));
    return FTargets[row];
}

void TEnabling::Apply(TRunPhase phase, bool hasDocument) {
    const std::span<const TEnablingRule> rules = EnablingRules();
    for (size_t row = 0; row < rules.size(); ++row) {
        const TEnablingRule &rule = rules[row];
        // A row whose command has no object yet is skipped, and nothing about it changes.
        QObject *target = Target(row);
        if (!target)
            continue;
        bool extra = true;
        // The extra rule is asked only when the rest allows the command.
        if (rule.Extra != exNone && RuleEnables(rule, phase, hasDocument, true)) {
            // An extra rule that has no answer registered through SetExtra, or whose function is
            // empty, counts as false, so the command stays disabled until its owner registers one.
            const auto found = FExtras.find(rule.Extra);
            extra = found != FExtras.end() && found->second && found->second();
        }
        // When the extra rule was not asked, extra stays true, but the verdict is false anyway
        // because of the document or the phase.
        const bool enabled = RuleEnables(rule, phase, hasDocument, extra);
        // An action is tried first, then any widget, which includes a menu. Any other QObject
        // found by the name is left as it is.
        if (auto *action = qobject_cast<QAction *>(target)) {
            if (action->isEnabled() != enabled)
                action->setEnabled(enabled);
        } else if (auto *widget = qobject_cast<QWidget *>(target)) {
            if (widget->isEnabled() != enabled)
                widget->setEnabled(enabled);
        }
    }
}
