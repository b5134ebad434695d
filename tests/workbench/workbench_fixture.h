#pragma once
// A main window with one document, a prompter that answers from the test, and waiting for
// the run's events without sleeping: the loop blocks until the next event arrives, and every
// status change of a run arrives as one.

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsEdit.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_RunPanels.h"
#include "unt_Prompts.h"

class TTestPrompter : public TPrompter {
public:
    // Return false for Cancel; may change `value`.
    std::function<bool(const QString &caption, const QString &label, QString &value)> OnRead;
    // The print dialog: false for Cancel; may set up the dialog's printer.
    std::function<bool(QPrintDialog *dialog)> OnChoosePrinter;
    // The first-run dialog: its result; unset, the dialog is closed as it came.
    std::function<int(QDialog *dialog)> OnFirstRun;
    // The settings dialog: its result; unset, the dialog is cancelled as it came.
    std::function<int(QDialog *dialog)> OnSetup;
    int PrintDialogs = 0;
    int FirstRuns = 0;
    QMessageBox::StandardButton Answer = QMessageBox::No;
    QStringList Questions, QuestionTexts, Errors, ErrorCaptions, ReadLabels;
    QList<QMessageBox::Icon> QuestionIcons;
    QList<QMessageBox::StandardButtons> QuestionButtons;

    QMessageBox::StandardButton Question(QWidget *, const QString &caption, const QString &text,
                                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton,
                                         QMessageBox::Icon icon) override {
        Questions << caption;
        QuestionTexts << text;
        QuestionButtons << buttons;
        QuestionIcons << icon;
        return Answer;
    }
    void Information(QWidget *, const QString &, const QString &) override {}
    void Error(QWidget *, const QString &caption, const QString &text) override {
        ErrorCaptions << caption;
        Errors << text;
    }
    bool ReadValue(QWidget *, const QString &caption, const QString &label, QString &value) override {
        ReadLabels << label;
        return OnRead ? OnRead(caption, label, value) : false;
    }
    // A file dialog: the files chosen; unset, the dialog is cancelled.
    std::function<QStringList(QFileDialog *dialog)> OnChooseFiles;
    QStringList ChooseFiles(QFileDialog *dialog) override {
        return OnChooseFiles ? OnChooseFiles(dialog) : QStringList();
    }
    int ExecFirstRun(QDialog *dialog) override {
        ++FirstRuns;
        return OnFirstRun ? OnFirstRun(dialog) : QDialog::Accepted;
    }
    int ExecSetup(QDialog *dialog) override { return OnSetup ? OnSetup(dialog) : QDialog::Rejected; }
    bool ChoosePrinter(QPrintDialog *dialog) override {
        ++PrintDialogs;
        return OnChoosePrinter ? OnChoosePrinter(dialog) : false;
    }
};

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPrompter(&Prompts);
        W = std::make_unique<TfrmAlgorithms>();
        Run = W->AlgorithmsRun();
        Edit = W->AlgorithmsEdit();
        ASSERT_NE(Run, nullptr);
        ASSERT_NE(Edit, nullptr);
        // Shown as the program shows it: the first show opens a new document.
        W->show();
        Doc = W->ActiveEditor();
        ASSERT_NE(Doc, nullptr);
    }
    void TearDown() override {
        W.reset();
        SetPrompter(nullptr);
    }

    TRunPanels &Panels() { return *Run->Panels(); }

    void UpdateActions() { W->UpdateActions(); }

    // Runs the action as a key or menu click would: only when its rule enables it.
    bool Trigger(QAction *action) {
        UpdateActions();
        if (!action->isEnabled())
            return false;
        StatusEventsBefore = Run->StatusEvents();
        action->trigger();
        return true;
    }

    // Waits for the status that follows the last triggered action.
    void WaitFor(TRunStatus status) {
        while (Run->StatusEvents() == StatusEventsBefore || Run->ShownStatus() != status ||
               Run->Controller().Status() != status)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        UpdateActions();
    }

    QString Output() { return Panels().memOutput->toPlainText(); }

    QStringList Errors() {
        QStringList lines;
        for (int i = 0; i < Panels().lboErrors->count(); ++i)
            lines << Panels().lboErrors->item(i)->text();
        return lines;
    }

    QString Variable(const QString &name) {
        QTableWidget *grid = Panels().grdVariables;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == name)
                return grid->item(r, 1)->text();
        return QStringLiteral("<none>");
    }

    TTestPrompter Prompts;
    std::unique_ptr<TfrmAlgorithms> W;
    TAlgorithmsRun *Run = nullptr;
    TAlgorithmsEdit *Edit = nullptr;
    TfrmEditor *Doc = nullptr;
    int StatusEventsBefore = 0;
};
