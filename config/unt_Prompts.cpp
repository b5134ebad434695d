#include "unt_Prompts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>

QMessageBox::StandardButton TPrompter::Question(QWidget *parent, const QString &caption, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton,
                                                QMessageBox::Icon icon) {
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void TPrompter::Information(QWidget *parent, const QString &caption, const QString &text) {
    QMessageBox::information(parent, caption, text);
}

void TPrompter::Error(QWidget *parent, const QString &caption, const QString &text) {
    QMessageBox::critical(parent, caption, text);
}

bool TPrompter::ReadValue(QWidget *parent, const QString &caption, const QString &label, QString &value) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(value);
    // Wide enough for its caption, which the window manager would otherwise cut short (the
    // dialog's layout sizes it by its contents, so the edit box is widened).
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMinimumWidth(qMax(260, dialog.fontMetrics().horizontalAdvance(caption) + 120));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

namespace {

// A file dialog accepted with Enter while the completion list of its file-name box shows
// leaves that list open as the application's popup after the dialog is gone. While a popup
// is open the application ignores the activation of the window beneath: the next keys go
// through the list into the hidden dialog's file-name box, and the shortcuts of the
// window's widgets (Ctrl+Space in a document) stop working until the dialog is used again.
void CloseCompletionLists(QWidget *dialog) {
    for (QCompleter *completer : dialog->findChildren<QCompleter *>())
        if (QAbstractItemView *list = completer->popup(); list && list->isVisible())
            list->hide();
}

} // namespace

QStringList TPrompter::ChooseFiles(QFileDialog *dialog) {
    const int result = dialog->exec();
    CloseCompletionLists(dialog);
    if (result != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

bool TPrompter::ChoosePrinter(QPrintDialog *dialog) {
    return dialog->exec() == QDialog::Accepted;
}

int TPrompter::ExecFirstRun(QDialog *dialog) {
    return dialog->exec();
}

int TPrompter::ExecSetup(QDialog *dialog) {
    return dialog->exec();
}

namespace {
TPrompter DefaultPrompter;
TPrompter *CurrentPrompter = nullptr;
} // namespace

TPrompter &Prompter() {
    return CurrentPrompter ? *CurrentPrompter : DefaultPrompter;
}

void SetPrompter(TPrompter *prompter) {
    CurrentPrompter = prompter;
}
