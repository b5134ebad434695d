#pragma once
// The class grading window (Tools > Grade a class): a case file and a folder of submissions
// are chosen, the class is graded off the window's thread by velmora-cli's judge (each run a
// child velmora-cli beside the program) with a progress bar of submissions done, the time
// elapsed and Stop; the class matrix then shows a row per submission (a verdict per case and
// the score), and the HTML and CSV reports of the command line are saved from it. Stop keeps
// the rows graded so far, and the reports list the rest as not graded. A double-click on a
// row asks for that submission in the editor, on a case cell with that case.
//
// Element names (language-file keys, section "frmGrading"): frmGrading, lblCases, edtCases,
// btnCases, lblFolder, edtFolder, btnFolder, btnGrade, btnStop, prbGrading, grdClass,
// btnSaveHtml, btnSaveCsv, btnClose and the file dialogs opdCases, opdFolder, svdReport.
// lblProgress and lblStatus show texts set at run time.

#include <QDialog>
#include <QElapsedTimer>

#include <vector>

#include "cli_Judge.h"
#include "unt_ClassGrader.h"

class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

enum TGradingReport { grHtml, grCsv };

class TfrmGrading : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGrading(QWidget *parent = nullptr);
    ~TfrmGrading() override;

    // velmora-cli, which runs every case; beside the program unless set otherwise.
    QString ProgramFile;
    // The language file of the window: the children's texts and the reports' language.
    QString LanguageFile;

    // Lists the folder, reads the case file and starts grading; false (with the reason shown)
    // when one of them cannot be used.
    bool Start();
    void StopGrading();
    bool Grading() const { return Grader.Running(); }

    // What the matrix and the reports show: the graded submissions in the folder's order,
    // and everything not graded with its reason (also the ones a Stop left out).
    const TGrading &Result() const { return FReport; }
    QString StatusText() const;
    QString ProgressText() const;
    // The submission file of a matrix row, and the case of a column (empty for the name and
    // score columns).
    QString SubmissionFile(int row) const;
    QString CaseName(int column) const;
    // A double-click on a cell: emits SubmissionActivated.
    void ActivateCell(int row, int column);

    bool SaveReport(TGradingReport kind, const QString &fileName);
    // Shows the matrix again in the texts of the language now loaded.
    void Retranslate();

    QLabel *lblCases = nullptr, *lblFolder = nullptr, *lblProgress = nullptr, *lblStatus = nullptr;
    QLineEdit *edtCases = nullptr, *edtFolder = nullptr;
    QPushButton *btnCases = nullptr, *btnFolder = nullptr, *btnGrade = nullptr, *btnStop = nullptr,
                *btnSaveHtml = nullptr, *btnSaveCsv = nullptr, *btnClose = nullptr;
    QProgressBar *prbGrading = nullptr;
    QTableWidget *grdClass = nullptr;
    QFileDialog *opdCases = nullptr, *opdFolder = nullptr, *svdReport = nullptr;

signals:
    // A submission to open, and the case to run in it (empty: none).
    void SubmissionActivated(const QString &fileName, const QString &caseName, const QString &casesFile);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowStatus(const QString &text, bool failure);
    void UpdateButtons();
    void ShowProgress();
    void Graded(size_t index, const TSubmission &submission, size_t done, size_t total);
    void Finished(TGradingEnd end);
    void PrepareMatrix();
    void AddRow(const TSubmission &submission);
    void ChooseCases();
    void ChooseFolder();
    void ChooseReport(TGradingReport kind);

    TClassGrader Grader;
    // The listing and the cases of the grading under way; FReport what is graded of it.
    TGrading FListed, FReport;
    QString FCasesFile;
    std::vector<bool> FDone;
    size_t FDoneCount = 0;
    QElapsedTimer FElapsed;
    QTimer *FTick = nullptr;
    TGradingEnd FEnd = geGraded;
};
