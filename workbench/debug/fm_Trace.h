#pragma once
// The trace table panel: the desk check of the current run, filled from its history. A
// choice of layout (a row per change, or the desk-check layout), a filter by names, the
// export as CSV and, when the history stopped at its bound, a note saying so. The main
// window's history side feeds it; the panel knows the model and texts only.
//
// Element names: cbxTraceLayout, lblTraceFilter, edtTraceFilter, btnTraceExport, the note
// lblTraceNote and the table grdTrace.

#include <QTableView>
#include <QWidget>

#include "unt_TraceModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A read-only table whose selected cells Ctrl+C copies as tab-separated text.
class TTraceView : public QTableView {
    Q_OBJECT
public:
    explicit TTraceView(QWidget *parent = nullptr);
    void CopySelection() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class TfmTrace : public QWidget {
    Q_OBJECT
public:
    explicit TfmTrace(QWidget *parent = nullptr);

    QComboBox *cbxTraceLayout = nullptr; // items: one row per change, desk check
    QLabel *lblTraceFilter = nullptr;
    QLineEdit *edtTraceFilter = nullptr;
    QPushButton *btnTraceExport = nullptr;
    QLabel *lblTraceNote = nullptr;
    TTraceView *grdTrace = nullptr;
    TTraceModel *Model = nullptr;

    // Takes what the history recorded since the last call (the view keeps to the last row
    // when it was there) and shows the note when recording stopped at the bound.
    void Refresh();
    // Writes the table as shown (layout and filter) as UTF-8 comma-separated text; false,
    // with the file untouched or removed, when it cannot be written.
    bool ExportCsv(const QString &fileName) const;
    // Marks the rows of that step (0: none), selects the first of them (or the last row
    // before them) and scrolls it into view.
    void ShowStep(uint64_t step);
    // The texts of the filter's hint and the note follow the message table.
    void Retranslate();
    // The document was edited since the recorded run: the note says that the line numbers
    // are those of the text as it was run.
    void SetTextChanged(bool changed);

signals:
    // The user asks for the file to export to (the window owns the dialog).
    void ExportRequested();
    // A row was activated (double click or Enter): the timeline may go to its step.
    void StepActivated(quint64 step);

private:
    void ShowNote();
    bool FTextChanged = false;
};
