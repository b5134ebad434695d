/*
 * Times a run against a free-running clock and records what the panels show when it ends, only
 * when an environment variable names an output file. While a run is under way, a precise 10 ms
 * timer ticks, and each tick keeps the worst excess of its gap over the interval. RunStarted
 * resets the marks and starts the timer, and StopAsked notes the first stop. RunEnded appends one
 * summary line, rewrites a side file with the panels' contents and disarms the probe until the
 * next start.
 */
#include "unt_RunProbe.h"

#include <QFile>
#include <QTextStream>
#include <QTimer>

#include "frm_RunPanels.h"

namespace {

constexpr int TickInterval = 10;

// Writes one tab-separated line for each variable row and one for each non-empty array cell (name,
// row index, column number, text), then the output line count. Blank cells are skipped, so a large
// array's untouched elements add nothing.
void WritePanels(QTextStream &out, const TRunPanels &panels) {
    const QTableWidget *grid = panels.grdVariables;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << "var\t" << grid->item(r, 0)->text() << '\t' << grid->item(r, 1)->text() << '\n';
    for (const TArrayTable *table : panels.ArrayTables())
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QString text = table->CellText(r, c); !text.isEmpty())
                    out << "elem\t" << table->ArrayName() << '\t' << table->RowIndices()[r] << ','
                        << table->ColumnNumbers()[c] << '\t' << text << '\n';
    out << "output-lines\t" << panels.OutputLineCount() << '\n';
}

} // namespace

TRunProbe *TRunProbe::FromEnvironment(QObject *parent) {
    const QString fileName = qEnvironmentVariable("VELMORA_RUN_PROBE");
    return fileName.isEmpty() ? nullptr : new TRunProbe(fileName, parent);
}

TRunProbe::TRunProbe(const QString &fileName, QObject *parent)
    : QObject(parent), FFileName(fileName), FTimer(new QTimer(this)) {
    FTimer->setTimerType(Qt::PreciseTimer);
    FTimer->setInterval(TickInterval);
    connect(FTimer, &QTimer::timeout, this, &TRunProbe::Tick);
    FClock.start();
}

void TRunProbe::Tick() {
    const qint64 now = FClock.elapsed();
    // Lateness is the part of the gap past the interval: ticks at 0 and 27 ms give 27 - 0 - 10 =
    // 17 ms. Only the largest value of the run is kept.
    FMaxLate = std::max(FMaxLate, now - FLastTick - TickInterval);
    FLastTick = now;
}

void TRunProbe::RunStarted() {
    FStart = FClock.elapsed();
    FStop = -1;
    FMaxLate = 0;
    // The first tick is measured from the run's start, not from the last tick of an earlier run.
    FLastTick = FStart;
    FTimer->start();
}

void TRunProbe::StopAsked() {
    // Only the first stop after a start counts; a later one would shorten the measured time from
    // stop to end.
    if (FStart >= 0 && FStop < 0)
        FStop = FClock.elapsed();
}

void TRunProbe::RunEnded(const QString &how, const TRunPanels &panels) {
    // FStart is -1 before any start and after each end, so an end without a start writes nothing.
    if (FStart < 0)
        return;
    FTimer->stop();
    const qint64 end = FClock.elapsed();
    QFile file(FFileName);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream(&file) << "run ms=" << end - FStart << " maxlate=" << FMaxLate
                           << " stop=" << (FStop < 0 ? QStringLiteral("-") : QString::number(end - FStop))
                           << " end=" << how << '\n';
    }
    // The panels file is truncated each time, so it holds only the latest run, while the summary
    // file grows by one line per run.
    QFile dump(FFileName + QStringLiteral(".panels"));
    if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&dump);
        WritePanels(out, panels);
    }
    FStart = -1;
}
