#pragma once
// The run report command of the main window (File menu, after Print): prints the report of
// the last run (unt_RunReport.h) through the print dialog, which also saves it as a PDF.
// The window's parts only give it what they show: the active document's text and name, the
// output panel's lines, the errors panel's messages, and the history of the run when that
// run was recorded.
//
// Element name (language-file key, section "frmAlgorithms"): actRunReport.

#include <QObject>

#include <functional>

#include "unt_RunReport.h"

class QAction;
class TAlgorithmsHistory;
class TAlgorithmsRun;
class TWindowHost;

class TAlgorithmsReport : public QObject {
    Q_OBJECT
public:
    // `history`: the window's history keeper, whose recorded text a report prints.
    TAlgorithmsReport(TWindowHost &window, TAlgorithmsRun &run, const TAlgorithmsHistory &history);

    QAction *actRunReport = nullptr;

    // The history of the last run, or null when that run was not recorded (the trace table
    // and the timeline were closed). The window's history keeper sets it.
    std::function<const TRunHistory *()> RecordedHistory;

    // The report of the last run as the window shows it now.
    TRunReport Gather() const;
    void actRunReportExecute();
    // There is a report once a run has ended and while no run goes on.
    bool Available() const;

private:
    TWindowHost &W;
    TAlgorithmsRun &Run;
    const TAlgorithmsHistory &History;
};
