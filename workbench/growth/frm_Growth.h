#pragma once
// The growth window (Run > Measure growth): runs the growth experiment of the active algorithm
// (its NAME.tests beside it) off the window's thread, with a progress bar and Stop, and plots
// one count against n with the fitted reference curves; a second algorithm's file can be
// measured beside it in the same plot. The plot saves as SVG and PNG, the counts as CSV.
//
// Element names (language-file keys, section "frmGrowth"): frmGrowth, lblExperiment,
// cbxExperiment, lblMeasure, cbxMeasure (Items: the five counts), chbLogScale, btnCompare,
// btnStart, btnStop, prbProgress, chvGrowth, grdGrowth with the columns clmGrowthAlgorithm,
// clmGrowthN, clmGrowthCommands, clmGrowthComparisons, clmGrowthElements, clmGrowthReads,
// clmGrowthWrites, clmGrowthCpu, btnExportSvg, btnExportPng, btnExportCsv, btnClose, and the
// file dialogs opdCompare and svdExport. lblAlgorithm, lblCompare and lblStatus show texts set
// at run time.

#include <QDialog>

#include <vector>

#include "unt_GrowthChart.h"
#include "unt_GrowthMeasurer.h"
#include "vlm_GrowthExperiment.h"
#include "vlm_KeyWords.h"

class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// An algorithm as the window measures it.
struct TGrowthDocument {
    QString Name;      // as shown: the file name
    QString CasesFile; // NAME.tests beside it; empty when the algorithm has no file yet
    TArrayOfString Lines;
    TKeyWords KeyWords;
};

class TfrmGrowth : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGrowth(QWidget *parent = nullptr);
    ~TfrmGrowth() override;

    // Takes the algorithm to measure (its experiments are read anew); a measurement under way is
    // abandoned.
    void Open(const TGrowthDocument &document);
    // Takes a second algorithm's file to measure beside it; false (with the reason shown) when
    // it or its experiment cannot be read. `keyWords`: the pseudocode words to read it with.
    bool Compare(const QString &fileName, const TKeyWords &keyWords);
    void Start();
    void StopMeasuring();
    bool Measuring() const { return Measurer.Running(); }
    // What has been measured, one series per algorithm.
    const std::vector<TGrowthSeries> &Series() const { return FSeries; }
    QString StatusText() const;

    bool ExportSvg(const QString &fileName);
    bool ExportPng(const QString &fileName);
    bool ExportCsv(const QString &fileName);

    QLabel *lblAlgorithm = nullptr, *lblExperiment = nullptr, *lblMeasure = nullptr, *lblCompare = nullptr,
           *lblStatus = nullptr;
    QComboBox *cbxExperiment = nullptr, *cbxMeasure = nullptr;
    QCheckBox *chbLogScale = nullptr;
    QPushButton *btnCompare = nullptr, *btnStart = nullptr, *btnStop = nullptr, *btnExportSvg = nullptr,
                *btnExportPng = nullptr, *btnExportCsv = nullptr, *btnClose = nullptr;
    QProgressBar *prbProgress = nullptr;
    QChart *Chart = nullptr;
    QChartView *chvGrowth = nullptr;
    QTableWidget *grdGrowth = nullptr;
    QFileDialog *opdCompare = nullptr, *svdExport = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowStatus(const QString &text, bool failure);
    void Replot();
    void UpdateButtons();
    void AddRow(int subject, const TGrowthPoint &point);
    void ChooseCompare();
    void ChooseExport(const QString &suffix);
    // The experiments of a case file, or false with the reason shown.
    bool ReadExperiments(const QString &casesFile, std::vector<TGrowthExperiment> &experiments);
    const TGrowthExperiment *ChosenExperiment(const std::vector<TGrowthExperiment> &experiments) const;

    TGrowthMeasurer Measurer;
    TGrowthDocument FDocument;
    std::vector<TGrowthExperiment> FExperiments;
    bool FHasCompare = false;
    TGrowthDocument FCompare;
    std::vector<TGrowthExperiment> FCompareExperiments;
    std::vector<TGrowthSeries> FSeries;
};
