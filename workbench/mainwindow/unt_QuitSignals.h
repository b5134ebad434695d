#pragma once
// The signals that ask a program to end (SIGTERM from `kill` or a shutdown, SIGHUP from a
// closed terminal or a logout), turned into a Qt signal on the main thread: the handler only
// writes a byte into a pipe, which the main loop reads. So the workbench can keep the user's
// work (autosaves, settings) before it goes, instead of vanishing at once.

#include <QObject>

class QSocketNotifier;

class TQuitSignals : public QObject {
    Q_OBJECT
public:
    // Catches SIGTERM and SIGHUP for as long as it lives; one instance per process.
    explicit TQuitSignals(QObject *parent = nullptr);
    // Gives the signals back to their default (end at once).
    ~TQuitSignals() override;

signals:
    // On the main thread, once per signal received.
    void Received(int signal);

private:
    void Read();

    QSocketNotifier *FNotifier = nullptr;
};
