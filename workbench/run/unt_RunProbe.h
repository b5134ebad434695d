#pragma once
// Measures what a student feels during a run, for the window benchmark (bench/window.py): how
// late the main thread's event loop gets (the lateness of a 10 ms timer), how long a run
// takes from the key press to its end, how soon a stop ends it, and what the panels show at
// the end. Active only when the environment variable VELMORA_RUN_PROBE names a file; every
// run appends one line to it, and the panels' final contents go to that file + ".panels".

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTimer;
class TRunPanels;

class TRunProbe : public QObject {
    Q_OBJECT
public:
    // Null unless the environment asks for a probe.
    static TRunProbe *FromEnvironment(QObject *parent);

    void RunStarted();
    void StopAsked();
    void RunEnded(const QString &how, const TRunPanels &panels);

private:
    TRunProbe(const QString &fileName, QObject *parent);
    void Tick();

    QString FFileName;
    QTimer *FTimer;
    QElapsedTimer FClock;
    qint64 FLastTick = 0, FMaxLate = 0, FStart = -1, FStop = -1;
};
