#pragma once
// The one test double of the prompter (unt_Prompts.h), for the workbench's tests, the help's
// tests and the benches that drive the real window. It shows nothing: every question, message,
// read and dialog is recorded and answered from what the test set up. Unset, a question gets
// `Answer`, a read, a file dialog and the print dialog are cancelled, the first-run dialog is
// accepted as it came and the settings dialog cancelled as it came. A test that must hear of a
// question or a file dialog it gave no answer for sets OnUnexpected.

#include <QDialog>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <stdexcept>

#include "unt_Prompts.h"

class TPrompterDouble : public TPrompter {
public:
    // Questions: answered from Answers in turn, then with Answer. With QuestionsFail the
    // question throws, as when it cannot be shown.
    std::deque<QMessageBox::StandardButton> Answers;
    QMessageBox::StandardButton Answer = QMessageBox::No;
    bool QuestionsFail = false;
    QStringList QuestionCaptions, Questions; // Questions holds the texts
    QList<QMessageBox::StandardButtons> QuestionButtons;
    QList<QMessageBox::Icon> QuestionIcons;

    QStringList InformationCaptions, Informations;
    QStringList ErrorCaptions, Errors;

    // The prompt of a read command: false for Cancel; may change `value`. Unset, Cancel.
    std::function<bool(const QString &caption, const QString &label, QString &value)> OnRead;
    QStringList ReadLabels;

    // File dialogs: the lists of Files in turn (an empty list cancels), then OnChooseFiles;
    // with neither, cancelled. FileDialogs holds each dialog's object name.
    std::deque<QStringList> Files;
    std::function<QStringList(QFileDialog *dialog)> OnChooseFiles;
    QStringList FileDialogs;

    // The print dialog: false for Cancel; may set up the dialog's printer. Unset, Cancel.
    std::function<bool(QPrintDialog *dialog)> OnChoosePrinter;
    int PrintDialogs = 0;
    // The first-run and the settings dialog: their result.
    std::function<int(QDialog *dialog)> OnFirstRun;
    int FirstRuns = 0;
    std::function<int(QDialog *dialog)> OnSetup;

    // Told of a question asked when no answer was queued, and of a file dialog with no files
    // queued and no OnChooseFiles.
    std::function<void(const QString &what)> OnUnexpected;

    QMessageBox::StandardButton Question(QWidget *, const QString &caption, const QString &text,
                                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton,
                                         QMessageBox::Icon icon) override {
        QuestionCaptions << caption;
        Questions << text;
        QuestionButtons << buttons;
        QuestionIcons << icon;
        if (QuestionsFail)
            throw std::runtime_error("the question cannot be shown");
        if (Answers.empty()) {
            if (OnUnexpected)
                OnUnexpected(QStringLiteral("unexpected question: ") + text);
            return Answer;
        }
        const QMessageBox::StandardButton answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void Information(QWidget *, const QString &caption, const QString &text) override {
        InformationCaptions << caption;
        Informations << text;
    }
    void Error(QWidget *, const QString &caption, const QString &text) override {
        ErrorCaptions << caption;
        Errors << text;
    }
    bool ReadValue(QWidget *, const QString &caption, const QString &label, QString &value) override {
        ReadLabels << label;
        return OnRead ? OnRead(caption, label, value) : false;
    }
    QStringList ChooseFiles(QFileDialog *dialog) override {
        FileDialogs << dialog->objectName();
        if (!Files.empty()) {
            QStringList files = Files.front();
            Files.pop_front();
            return files;
        }
        if (OnChooseFiles)
            return OnChooseFiles(dialog);
        if (OnUnexpected)
            OnUnexpected(QStringLiteral("unexpected file dialog ") + dialog->objectName());
        return {};
    }
    bool ChoosePrinter(QPrintDialog *dialog) override {
        ++PrintDialogs;
        return OnChoosePrinter ? OnChoosePrinter(dialog) : false;
    }
    int ExecFirstRun(QDialog *dialog) override {
        ++FirstRuns;
        return OnFirstRun ? OnFirstRun(dialog) : QDialog::Accepted;
    }
    int ExecSetup(QDialog *dialog) override { return OnSetup ? OnSetup(dialog) : QDialog::Rejected; }
};
