#pragma once
// Every modal question the workbench asks goes through one prompter, so tests can answer
// it. The default prompter shows the real Qt dialogs; a test installs its own.

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QFileDialog;
class QPrintDialog;
class QWidget;

class TPrompter {
public:
    virtual ~TPrompter() = default;

    // A question with its buttons; `icon` is the box's icon (a confirmation may be information).
    virtual QMessageBox::StandardButton Question(QWidget *parent, const QString &caption, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton,
                                                 QMessageBox::Icon icon = QMessageBox::Question);
    virtual void Information(QWidget *parent, const QString &caption, const QString &text);
    virtual void Error(QWidget *parent, const QString &caption, const QString &text);
    // The one-line prompt of a read command: true with `value` changed on OK, false on Cancel.
    virtual bool ReadValue(QWidget *parent, const QString &caption, const QString &label, QString &value);
    // Runs a (persistent, named) file dialog; the chosen files, empty when cancelled.
    virtual QStringList ChooseFiles(QFileDialog *dialog);
    // Runs the (persistent, named) print dialog on its printer; true when the user confirmed.
    virtual bool ChoosePrinter(QPrintDialog *dialog);
    // Runs the first-run dialog (TfrmFirstRun) modally; its result.
    virtual int ExecFirstRun(QDialog *dialog);
    // Runs the settings dialog (TfrmSetup) modally; its result.
    virtual int ExecSetup(QDialog *dialog);
};

// The prompter in use; SetPrompter(nullptr) goes back to the real dialogs.
TPrompter &Prompter();
void SetPrompter(TPrompter *prompter);
