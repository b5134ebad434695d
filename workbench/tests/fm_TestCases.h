#pragma once
// The test cases panel: one row per case of the document's case file, with the case's name,
// its points, its result as a word on a colour (green passed, red failed) and the first
// difference or whatever else made it fail, under a line that sums the run up with the score.
// A hidden case shows as students see it: its name, marked hidden, and whether it passed;
// never a difference that would quote its input or expected output, and no debug run.
// Double-click (or Enter) on any other row asks for a debug run of that case. The panel knows
// texts and rows only; the main window's tests side fills it.

#include <QWidget>

class QLabel;
class TPanelTable;

class TfmTestCases : public QWidget {
    Q_OBJECT
public:
    static const QColor &PassedColor();
    static const QColor &FailedColor();

    explicit TfmTestCases(QWidget *parent = nullptr);

    QLabel *lblTestsSummary = nullptr;
    TPanelTable *grdTests = nullptr; // columns clmCase, clmPoints, clmResult, clmDifference

    void Clear();
    // `fault` shows the line in the error colour (a broken case file).
    void SetSummary(const QString &text, bool fault = false);
    QString Summary() const;

    enum TCaseVisibility { cvShown, cvHidden };
    // A row for a case that has not run yet; its result cell shows `pending`. A hidden case's
    // name comes with its mark already ("secret (hidden)").
    int AddCase(const QString &name, const QString &points, const QString &pending,
                TCaseVisibility visibility = cvShown);
    void SetResult(int row, bool passed, const QString &word, const QString &detail);
    int RowCount() const;
    QString CaseName(int row) const;
    QString PointsText(int row) const;
    bool IsHidden(int row) const;
    QString ResultText(int row) const;
    QString DetailText(int row) const;
    QColor ResultColor(int row) const;

signals:
    void CaseActivated(int row);
};
