#include "unt_UpdateCheck.h"

#include <QApplication>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>

#include "unt_Localization.h"
#include "unt_Prompts.h"
#include "vlm_Exceptions.h"

namespace {

// The next component of a version text: the part before the first ".", which the text loses
// together with the "."; a text without "." is its own last component.
QString CutComponent(QString &rest) {
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        const QString last = rest;
        rest.clear();
        return last;
    }
    const QString component = rest.left(dot);
    rest.remove(0, dot + 1);
    return component;
}

// -1, 0 or 1 as the decimal number `a` is less than, equal to or greater than `b`; any
// number of digits, so no answer overflows.
int CompareDecimal(const QString &a, const QString &b) {
    for (const QString *text : {&a, &b})
        for (const QChar c : *text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw EPlainError("not a version number");
    auto significant = [](const QString &digits) {
        qsizetype first = 0;
        while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
            ++first;
        return digits.mid(first);
    };
    const QString x = significant(a), y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x == y ? 0 : (x < y ? -1 : 1);
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

bool IsNewerVersion(const QString &own, const QString &offered) {
    QString ownRest = own, offeredRest = offered;
    while (!ownRest.isEmpty() && !offeredRest.isEmpty()) {
        const QString mine = CutComponent(ownRest);
        const QString theirs = CutComponent(offeredRest);
        if (mine.isEmpty() || theirs.isEmpty())
            return false;
        const int order = CompareDecimal(theirs, mine);
        if (order != 0)
            return order > 0;
    }
    return false;
}

QString ShownVersion(const QString &offered) {
    QString rest = offered;
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << CutComponent(rest);
    return parts[0] + QLatin1Char('.') + parts[1] + QStringLiteral(" - build ") + parts[2] +
           QLatin1Char('.') + parts[3];
}

QString TrimVersionAnswer(const QString &answer) {
    qsizetype first = 0, last = answer.size();
    while (first < last && IsBlankOrControl(answer[first]))
        ++first;
    while (last > first && IsBlankOrControl(answer[last - 1]))
        --last;
    return answer.mid(first, last - first);
}

void ShowNewVersion(const QString &offered, const QString &serverRoot, const QString &own) {
    try {
        if (own.isEmpty() || !IsNewerVersion(own, offered))
            return;
        const QString text = FormatMessage(QStringLiteral("NewVersionMessage"), {ShownVersion(offered)});
        if (Prompter().Question(QApplication::activeWindow(),
                                GetMessageText(QStringLiteral("NewVersionCaption")), text,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                                QMessageBox::Information) != QMessageBox::Yes)
            return;
        const QUrl history = ServerAddress(QStringLiteral("?sec=history"), serverRoot);
        if (history.isValid())
            QDesktopServices::openUrl(history);
    } catch (...) {
        // A version the check cannot read, or a message that does not fit: no question.
    }
}

TUpdateCheck::TUpdateCheck(QObject *parent) : QObject(parent) {}

TUpdateCheck::~TUpdateCheck() {
    Abandon();
}

bool TUpdateCheck::Start(const QString &serverRoot) {
    if (FStarted)
        return false;
    const QUrl address = ServerAddress(QStringLiteral("version.php"), serverRoot);
    if (!address.isValid() || !address.scheme().startsWith(QLatin1String("http")))
        return false;
    FStarted = true;
    FRunning = true;
    FServerRoot = serverRoot;
    FNetwork = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    request.setTransferTimeout(TimeoutMs);
    FReply = FNetwork->get(request);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &TUpdateCheck::ReplyMetaDataChanged);
    connect(FReply, &QNetworkReply::readyRead, this, &TUpdateCheck::ReplyReadyRead);
    connect(FReply, &QNetworkReply::finished, this, &TUpdateCheck::ReplyFinished);
    // The transfer time-out ends a silent server; the deadline also one that trickles.
    FDeadline = new QTimer(this);
    FDeadline->setSingleShot(true);
    connect(FDeadline, &QTimer::timeout, this, [this] {
        Abandon();
        End();
    });
    FDeadline->start(TimeoutMs);
    return true;
}

void TUpdateCheck::Stop() {
    if (!FRunning)
        return;
    Abandon();
    End();
}

void TUpdateCheck::ReplyMetaDataChanged() {
    // An answer announced as larger than a version number can be is not waited for.
    if (!FReply)
        return;
    bool known = false;
    const qlonglong length = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > MaxAnswerBytes) {
        Abandon();
        End();
    }
}

void TUpdateCheck::ReplyReadyRead() {
    if (!FReply)
        return;
    FAnswer += FReply->read(MaxAnswerBytes + 1 - FAnswer.size());
    if (FAnswer.size() > MaxAnswerBytes) {
        Abandon();
        End();
    }
}

void TUpdateCheck::ReplyFinished() {
    if (!FReply)
        return;
    QNetworkReply *reply = FReply;
    FReply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (FDeadline)
        FDeadline->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        FAnswer += reply->read(MaxAnswerBytes + 1 - FAnswer.size());
        if (FAnswer.size() <= MaxAnswerBytes) {
            AskWhenFree(TrimVersionAnswer(QString::fromUtf8(FAnswer)));
            return;
        }
    }
    End();
}

void TUpdateCheck::AskWhenFree(const QString &offered) {
    if (!FRunning)
        return; // stopped meanwhile
    // Not over a modal dialog: at the first start that is the language choice (or the
    // association question after it), and the question must wait for the language chosen.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(FreeRetryMs, this, [this, offered] { AskWhenFree(offered); });
        return;
    }
    ShowNewVersion(offered, FServerRoot, OwnVersion);
    End();
}

void TUpdateCheck::Abandon() {
    if (FDeadline)
        FDeadline->stop();
    if (QNetworkReply *reply = FReply) {
        FReply = nullptr;
        // Nothing of the aborted request may reach the handlers any more.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TUpdateCheck::End() {
    if (!FRunning)
        return;
    FRunning = false;
    emit Finished();
}
