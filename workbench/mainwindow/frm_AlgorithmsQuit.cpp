// The main window's end on SIGTERM or SIGHUP: nothing the user did is lost, and nothing is
// asked, since no one may be there to answer.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsAutoSave.h"

void TfrmAlgorithms::QuitWithoutQuestions() {
    if (QuitKind == qkWithoutQuestions)
        return; // a second signal while the first is handled
    QuitKind = qkWithoutQuestions;
    if (FAlgorithmsAutoSave)
        FAlgorithmsAutoSave->KeepAll();
    // A dialog waiting for an answer (a question, a read prompt, the settings) goes as if
    // cancelled; the window closes once their loops have returned.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            dialog->reject();
    QTimer::singleShot(0, this, [this] {
        close();
        QCoreApplication::exit(0); // also when the window was hidden and closing it ends no loop
    });
}
