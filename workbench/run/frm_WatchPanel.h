#pragma once
// The watches panel: expressions the user types, one a row, each with its value (or its
// error) as the last pause or the end of the run left it, or, while the timeline shows a past
// step, as it read at that step; and whether it stops the run. The
// last row is always empty: typing into it adds a watch; emptying a row's expression or
// pressing Delete on it removes the watch.
//
// Element names: grdWatches with the columns clmWatchExpression, clmWatchValue and
// clmWatchStop; each row's choice of stopping is a combo box cbxWatchStop.

#include <QTableWidget>
#include <QWidget>

#include <vector>

#include "vlm_Watches.h"

class TWatchPanel : public QWidget {
    Q_OBJECT
public:
    explicit TWatchPanel(QWidget *parent = nullptr);

    QTableWidget *grdWatches;

    // The watches in their order (texts as the core reads them), without the empty row.
    std::vector<TWatchEntry> Entries() const;
    int WatchCount() const { return grdWatches->rowCount() - 1; }
    QString WatchText(int row) const;
    TWatchStop WatchStop(int row) const;
    QString ValueText(int row) const;
    bool ValueFailed(int row) const;

    void AddWatch(const QString &text, TWatchStop stop = wsNever);
    void SetWatchText(int row, const QString &text);
    void SetWatchStop(int row, TWatchStop stop);
    void RemoveWatch(int row);
    // One result per watch, in order; an unevaluated one shows nothing.
    void ShowResults(const std::vector<TWatchResult> &results);
    // While the timeline shows a past step: the values at that step, one per watch in order
    // (rows beyond them show nothing until given theirs); the present's results are kept and
    // come back with ShowPresent.
    void ShowPast(const std::vector<TWatchResult> &results);
    void ShowPresent();
    bool Past() const { return FPast; }
    // The texts of the stop choices follow the message table (after a language change).
    void RetranslateStops();

signals:
    void WatchesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddEmptyRow();
    void SetStopCell(int row, TWatchStop stop);
    // A screen reader names each Stop box by its column and its row's watch ("Stop: s > 2");
    // the element name stays its description.
    void NameStopBoxes();
    void ItemChanged(QTableWidgetItem *item);
    void ShowValues();
    bool FUpdating = false;
    bool FPast = false;
    std::vector<TWatchResult> FResults;
    std::vector<TWatchResult> FPastResults;
};
