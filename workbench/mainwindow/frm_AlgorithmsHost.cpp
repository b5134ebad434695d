// The window as its parts see it (unt_WindowHost.h): its menus, run toolbar and run docks,
// its commands by element name, the document events and the printer.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <Qsci/qsciprinter.h>

#include "frm_Algorithms.h"
#include "unt_EditorPrint.h"

// Any value not named in the switch falls through to nullptr, so callers must check the result.
QMenu *TfrmAlgorithms::Menu(TWindowMenu menu) const {
    switch (menu) {
    case wmFile:
        return mnuFile;
    case wmReopen:
        return mnuReopen;
    case wmView:
        return mnuView;
    case wmRun:
        return mnuRun;
    }
    return nullptr;
}

QToolBar *TfrmAlgorithms::RunToolBar() const {
    return tlbRun;
}

QDockWidget *TfrmAlgorithms::RunDock(TRunDock dock) const {
    switch (dock) {
    case rdOutput:
        return dcpOutput;
    case rdErrors:
        return dcpErrors;
    case rdVariables:
        return dcpVariables;
    case rdArrays:
        return dcpArrays;
    }
    return nullptr;
}

// The action is looked up by object name among the window's descendants; the result is nullptr
// when no action has that name.
QAction *TfrmAlgorithms::Action(const char *name) const {
    return findChild<QAction *>(QLatin1String(name));
}

TfrmEditor *TfrmAlgorithms::TabEditor() const {
    if (FEditors.isEmpty())
        return nullptr;
    // A current index that names no editor, such as -1 when no tab is current, falls back to the
    // last editor.
    return FEditors.value(tabWindows->currentIndex(), FEditors.last());
}

void TfrmAlgorithms::OnEditorCreated(QObject *receiver, std::function<void(TfrmEditor *)> react) {
    // The connection has the receiver as its context, so Qt drops it once the receiver is
    // destroyed.
    connect(this, &TfrmAlgorithms::EditorCreated, receiver, std::move(react));
}

void TfrmAlgorithms::OnEditorActivated(QObject *receiver, std::function<void(TfrmEditor *)> react) {
    // `sub` is null when no subwindow is active, and a subwindow that holds something other than
    // an editor is skipped, so `react` only ever sees an editor.
    connect(mdiDocuments, &QMdiArea::subWindowActivated, receiver,
            [react = std::move(react)](QMdiSubWindow *sub) {
                if (auto *editor = sub ? qobject_cast<TfrmEditor *>(sub->widget()) : nullptr)
                    react(editor);
            });
}

QPrinter *TfrmAlgorithms::Printer() const {
    // Without a print helper there is no printer and the result is nullptr.
    return sepPrint ? sepPrint->Printer() : nullptr;
}
