#pragma once
// The run report: what a student hands in after a run, on printed (or PDF) pages that carry
// the file's name and the date at the top and the page number at the bottom:
//   the algorithm with line numbers, the inputs the reads were given, the output, the trace
//   table in the desk-check layout, and the error when the run ended with one.
// It takes plain data, so the window only gathers it (frm_AlgorithmsReport.cpp) and the
// layout can be printed to a PDF and read back offscreen.
//
// Its texts are messages (the Report* keys of the message table). A run that was not recorded
// (no history) still gives every other part, and says that the inputs and the trace table
// were not recorded.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "vlm_RunHistory.h"

class QPaintDevice;
class QPrinter;
class QTextDocument;

struct TRunReport {
    QString FileName;  // on every page
    QDateTime Printed; // on every page
    QStringList Source;
    int TabWidth = 4;
    QStringList Output;
    QString Error; // empty when the run ended without one

    // From the history (TakeHistory); nothing of it when the run was not recorded.
    bool Recorded = false;
    QList<QPair<QString, QString>> Inputs; // each read: what it read into, the value given
    TTraceTable Trace;                     // the desk-check layout (Windows-1250 cells)
    size_t TraceRows = 0;                  // rows of the whole table (Trace may hold fewer)
    bool TraceTruncated = false;           // the history stopped at its bound
    uint64_t TraceLastStep = 0;            // the last step it holds whole
};

// The report's bounds: a page count a printer can take even after a long run.
constexpr int ReportMaxTraceRows = 1000;
constexpr int ReportMaxOutputLines = 2000;
// Desk-check columns per table; wider traces are split into tables that repeat step and line.
constexpr int ReportColumnsPerTable = 8;

// Fills the inputs and the trace table from a run's history (its recorded steps only).
void TakeHistory(TRunReport &report, const TRunHistory &history);

// The report as a document laid out for `device` (a printer, or null for the screen).
std::unique_ptr<QTextDocument> RunReportDocument(const TRunReport &report, QPaintDevice *device);

// Prints the report on every page of `printer`; false when the printer (or the file printed
// to) fails.
bool PrintRunReport(QPrinter &printer, const TRunReport &report);
