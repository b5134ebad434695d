#pragma once
// The check for a newer version: once per start, when a help and update server is
// configured, one GET of "version.php" asks the server for the newest version number. When
// it is higher than the running program's, the user is asked whether to open the server's
// version history page.
//
// Qt Network does the request without blocking the main thread, so the check needs no
// thread of its own: the answer arrives as an event, and the question is asked from there.
// A short deadline ends a server that does not answer, at most MaxAnswerBytes of the answer
// are taken, and every failure (no network, an error status, a hang, an answer that is not
// a version number) ends the check without a word. Stop cancels the request at once, so a
// check still waiting never delays the program's end. The question waits while a modal
// dialog is open, so at the first start it comes after the language is chosen, in it.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "unt_Version.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// True when `offered` is a higher version than `own`: components cut off at "." from the
// left are compared as decimal numbers while both texts have some left; an empty component
// and a text that runs out first mean false. Throws EPlainError (vlm_Exceptions.h) for a
// component that is not made of decimal digits.
bool IsNewerVersion(const QString &own, const QString &offered);

// The version as the question shows it: "1.5.2.7" -> "1.5 - build 2.7" (missing components
// stay empty, so "2" -> "2. - build .").
QString ShownVersion(const QString &offered);

// The server's answer without the blanks and control characters (line breaks included) at
// both ends.
QString TrimVersionAnswer(const QString &answer);

// Asks whether to open the version history page on `serverRoot` when `offered` is newer
// than `own`; opens it on Yes. Main thread only; any failure shows nothing.
void ShowNewVersion(const QString &offered, const QString &serverRoot = ServerRoot(),
                    const QString &own = GetFileVersionText());

class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 10000;
    static constexpr qsizetype MaxAnswerBytes = 4096;
    // How often an answer waiting for a modal dialog to close looks again, in milliseconds.
    static constexpr int FreeRetryMs = 200;

    explicit TUpdateCheck(QObject *parent = nullptr);
    // Cancels a request that is still running.
    ~TUpdateCheck() override;

    // The running program's version, compared with the answer.
    QString OwnVersion = GetFileVersionText();
    // How long the whole request may take, in milliseconds.
    int TimeoutMs = DefaultTimeoutMs;

    // Sends the request to `serverRoot`; false (and nothing sent) when the root is empty or
    // not an address, or when this check has been started before.
    bool Start(const QString &serverRoot);
    // Cancels a running request; the check then ends without showing anything. A check that
    // has ended is not touched.
    void Stop();
    // The request is under way (or its answer is being shown).
    bool Running() const { return FRunning; }

signals:
    // The check has ended, by an answer (after its question, if any), a failure or Stop.
    void Finished();

private:
    void ReplyMetaDataChanged();
    void ReplyReadyRead();
    void ReplyFinished();
    void Abandon();
    void End();
    // Asks about `offered` once no modal dialog is open (the check runs on until then).
    void AskWhenFree(const QString &offered);

    QString FServerRoot;
    QNetworkAccessManager *FNetwork = nullptr;
    QPointer<QNetworkReply> FReply;
    QTimer *FDeadline = nullptr;
    QByteArray FAnswer;
    bool FStarted = false;
    bool FRunning = false;
};
