// The version check: the comparison of version numbers, the answer as it is shown, and the
// check against a local HTTP server on 127.0.0.1 that answers newer, equal, older, garbage,
// too much, an error status, nothing at all or never; shutdown while the server hangs; and
// the data module starting it only when a server is configured.
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

#include "dtm_Images.h"
#include "prompter_double.h"
#include "unt_Localization.h"
#include "unt_UpdateCheck.h"
#include "vlm_Exceptions.h"

namespace {

// Every address the program asks the desktop to open.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    TUrlCatcher() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open");
    }
    ~TUrlCatcher() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl &url) { Opened << url; }
};

// A tiny HTTP server: each connection gets the scripted reaction once its request has arrived.
class TVersionServer : public QObject {
public:
    enum TReaction { rcAnswer, rcHang, rcCloseAtOnce };
    TReaction Reaction = rcAnswer;
    int Status = 200;
    QByteArray Body;
    bool WithLength = true;
    QStringList RequestLines;
    int Disconnected = 0;

    TVersionServer() {
        Server.listen(QHostAddress::LocalHost, 0);
        connect(&Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = Server.nextPendingConnection()) {
                Sockets << socket;
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++Disconnected; });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            }
        });
    }
    QString Root() const { return QStringLiteral("http://127.0.0.1:%1/velmora").arg(Server.serverPort()); }
    bool Listening() const { return Server.isListening(); }

private:
    void Serve(QTcpSocket *socket) {
        Request[socket] += socket->readAll();
        if (!Request[socket].contains("\r\n\r\n") || Served.contains(socket))
            return;
        Served << socket;
        RequestLines << QString::fromLatin1(Request[socket].left(Request[socket].indexOf("\r\n")));
        switch (Reaction) {
        case rcHang:
            return;
        case rcCloseAtOnce:
            socket->abort();
            return;
        case rcAnswer: {
            QByteArray reply =
                "HTTP/1.1 " + QByteArray::number(Status) + " Status\r\nContent-Type: text/plain\r\n";
            if (WithLength)
                reply += "Content-Length: " + QByteArray::number(Body.size()) + "\r\n";
            reply += "Connection: close\r\n\r\n" + Body;
            socket->write(reply);
            socket->disconnectFromHost();
            return;
        }
        }
    }
    QTcpServer Server;
    QList<QPointer<QTcpSocket>> Sockets;
    QHash<QTcpSocket *, QByteArray> Request;
    QSet<QTcpSocket *> Served;
};

// Lets events through until `done` or `ms` have passed; whether it came.
template <class F> bool WaitFor(F done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        SetPrompter(&Prompts);
        // The built-in messages, as the main window has them before any answer can come.
        MessageTable().clear();
        LoadDefaultMessages();
    }
    void TearDown() override { SetPrompter(nullptr); }
    TPrompterDouble Prompts;
    TUrlCatcher Urls;
};

TEST(VersionNumbers, ComparedComponentByComponentAsDecimalNumbers) {
    struct TCase {
        const char *Own, *Offered;
        bool Newer;
    };
    const TCase cases[] = {
        {"1.4.1.1", "1.4.1.1", false},
        {"1.4.1.1", "1.4.1.2", true},
        {"1.4.1.1", "1.3.9.9", false},
        {"1.4.1.1", "2", true},
        {"1.4.1.1", "1.4.1.1.5", false},
        {"1.4.1.1", "1.5.0.0", true},
        {"1.4.1.1", "1.10.0.0", true},
        {"1.10.0.0", "1.9.9.9", false},
        {"1.4.1.1", "1..5.0", false},
        {"1.4.1.1", "", false},
        {"", "2.0.0.0", false},
        {"1.4.1.1", "01.04.01.02", true},
        {"1.4.1.1", "1.4", false},
        {"1.4.1.1", "1.4.2", true},
        // Any number of digits compares exactly.
        {"1.4.1.1", "99999999999999999999.0", true},
        {"99999999999999999999.0.0.0", "99999999999999999998", false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(IsNewerVersion(c.Own, c.Offered), c.Newer) << c.Own << " vs " << c.Offered;
    // A component that is no decimal number makes the comparison fail, so no question follows.
    for (const char *offered : {"1.4.x.2", "<html>", "1.4.1.2 beta", "-2.0.0.0", "+2"})
        EXPECT_THROW(IsNewerVersion("1.4.1.1", offered), EPlainError) << offered;
}

TEST(VersionNumbers, ShownWithTheBuildAfterTheFirstTwoComponents) {
    EXPECT_EQ(ShownVersion("1.5.2.7"), "1.5 - build 2.7");
    EXPECT_EQ(ShownVersion("1.4.1.2"), "1.4 - build 1.2");
    EXPECT_EQ(ShownVersion("2"), "2. - build .");
    EXPECT_EQ(ShownVersion("1.5"), "1.5 - build .");
    EXPECT_EQ(TrimVersionAnswer("  1.5.0.0\r\n"), "1.5.0.0");
    EXPECT_EQ(TrimVersionAnswer(QString::fromUtf8("\t\x01 1.5.0.0 \x7f\n")), "1.5.0.0");
    EXPECT_EQ(TrimVersionAnswer("\r\n"), "");
}

TEST_F(UpdateCheck, AnswersOfTheServer) {
    struct TCase {
        const char *Name;
        TVersionServer::TReaction Reaction;
        int Status;
        QByteArray Body;
        bool WithLength;
        QString Shown; // empty: no question
    };
    const QByteArray padding(TUpdateCheck::MaxAnswerBytes, ' ');
    const TCase cases[] = {
        {"newer", TVersionServer::rcAnswer, 200, "1.4.1.2", true, "1.4 - build 1.2"},
        {"newer with a line break", TVersionServer::rcAnswer, 200, "1.5.0.0\r\n", true, "1.5 - build 0.0"},
        {"newer without its length", TVersionServer::rcAnswer, 200, "2", false, "2. - build ."},
        {"equal", TVersionServer::rcAnswer, 200, "1.4.1.1", true, ""},
        {"older", TVersionServer::rcAnswer, 200, "1.3.9.9", true, ""},
        {"longer", TVersionServer::rcAnswer, 200, "1.4.1.1.5", true, ""},
        {"garbage", TVersionServer::rcAnswer, 200, "<html><body>Not here</body></html>", true, ""},
        {"empty", TVersionServer::rcAnswer, 200, "", true, ""},
        // Newer, but more than a version number can be: not read.
        {"oversized", TVersionServer::rcAnswer, 200, "9.0.0.0" + padding, true, ""},
        {"oversized without its length", TVersionServer::rcAnswer, 200, "9.0.0.0" + padding, false, ""},
        {"error status", TVersionServer::rcAnswer, 404, "9.0.0.0", true, ""},
        {"server error", TVersionServer::rcAnswer, 500, "9.0.0.0", true, ""},
        {"nothing", TVersionServer::rcCloseAtOnce, 0, "", true, ""},
        {"hang", TVersionServer::rcHang, 0, "", true, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Prompts.QuestionCaptions.clear();
        Prompts.Questions.clear();
        Urls.Opened.clear();
        TVersionServer server;
        ASSERT_TRUE(server.Listening());
        server.Reaction = c.Reaction;
        server.Status = c.Status;
        server.Body = c.Body;
        server.WithLength = c.WithLength;

        TUpdateCheck check;
        check.OwnVersion = QStringLiteral("1.4.1.1");
        check.TimeoutMs = 800;
        int finished = 0;
        QObject::connect(&check, &TUpdateCheck::Finished, [&] { ++finished; });
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(check.Start(server.Root()));
        EXPECT_TRUE(check.Running());
        ASSERT_TRUE(WaitFor([&] { return finished > 0; }, 5000));
        EXPECT_FALSE(check.Running());
        EXPECT_LT(clock.elapsed(), 3000);
        QCoreApplication::processEvents();
        EXPECT_EQ(finished, 1);
        // One request, for the version on the server's own path. A connection that closes
        // without an answer, or ends an answer without its length by closing, may be tried
        // once more by Qt's HTTP client, as it does for every GET (seen on a loaded machine).
        ASSERT_FALSE(server.RequestLines.isEmpty());
        const bool mayRetry = c.Reaction == TVersionServer::rcCloseAtOnce || !c.WithLength;
        EXPECT_LE(server.RequestLines.size(), mayRetry ? 2 : 1);
        for (const QString &line : server.RequestLines)
            EXPECT_EQ(line, "GET /velmora/version.php HTTP/1.1");

        if (c.Shown.isEmpty()) {
            EXPECT_TRUE(Prompts.Questions.isEmpty()) << Prompts.Questions.join('|').toStdString();
        } else {
            ASSERT_EQ(Prompts.Questions.size(), 1);
            EXPECT_TRUE(Prompts.Questions[0].contains("(" + c.Shown + ")"))
                << Prompts.Questions[0].toStdString();
            EXPECT_EQ(Prompts.QuestionIcons[0], QMessageBox::Information);
        }
        // No was the answer: nothing opens.
        EXPECT_TRUE(Urls.Opened.isEmpty());
        // Started once, never again.
        EXPECT_FALSE(check.Start(server.Root()));
    }
}

TEST_F(UpdateCheck, YesOpensTheVersionHistory) {
    TVersionServer server;
    server.Body = "9.1.2.3";
    Prompts.Answer = QMessageBox::Yes;
    TUpdateCheck check;
    int finished = 0;
    QObject::connect(&check, &TUpdateCheck::Finished, [&] { ++finished; });
    // The program's own version: the build's.
    ASSERT_EQ(check.OwnVersion, GetFileVersionText());
    ASSERT_TRUE(check.Start(server.Root()));
    ASSERT_TRUE(WaitFor([&] { return finished > 0; }, 5000));
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_EQ(Prompts.QuestionCaptions[0], GetMessageText("NewVersionCaption"));
    EXPECT_EQ(Prompts.Questions[0], FormatMessage("NewVersionMessage", {QStringLiteral("9.1 - build 2.3")}));
    ASSERT_EQ(Urls.Opened.size(), 1);
    EXPECT_EQ(Urls.Opened[0], QUrl(server.Root() + "/?sec=history"));
}

// An answer that comes while a modal dialog is open (the first start's language choice) is
// asked about only once the dialog is gone.
TEST_F(UpdateCheck, TheQuestionWaitsUntilNoModalDialogIsOpen) {
    TVersionServer server;
    server.Body = "9.1.2.3";
    QDialog firstRun;
    firstRun.setModal(true);
    firstRun.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &firstRun);
    TUpdateCheck check;
    int finished = 0;
    QObject::connect(&check, &TUpdateCheck::Finished, [&] { ++finished; });
    ASSERT_TRUE(check.Start(server.Root()));
    ASSERT_FALSE(WaitFor([&] { return finished > 0 || !Prompts.Questions.isEmpty(); }, 1500));
    firstRun.hide();
    ASSERT_TRUE(WaitFor([&] { return finished > 0; }, 5000));
    EXPECT_EQ(Prompts.Questions.size(), 1);
}

TEST_F(UpdateCheck, NoServerNoRequest) {
    TUpdateCheck check;
    for (const char *root : {"", "   ", "file:///etc/", "ftp://127.0.0.1/"})
        EXPECT_FALSE(check.Start(QString::fromLatin1(root))) << root;
    EXPECT_FALSE(check.Running());

    // The data module asks nothing when no server is configured (the tests' environment).
    ASSERT_TRUE(ServerRoot().isEmpty());
    TdtmImages images;
    EXPECT_TRUE(images.UpdateThread.isNull());
}

TEST_F(UpdateCheck, DataModuleStartsOneCheckAndShutdownDoesNotWaitForAHangingServer) {
    TVersionServer server;
    server.Reaction = TVersionServer::rcHang;
    qputenv("VELMORA_SERVER", server.Root().toUtf8());
    auto images = std::make_unique<TdtmImages>();
    qputenv("VELMORA_SERVER", "");
    ASSERT_FALSE(images->UpdateThread.isNull());
    // A second data module while the first lives starts nothing.
    {
        qputenv("VELMORA_SERVER", server.Root().toUtf8());
        TdtmImages second;
        qputenv("VELMORA_SERVER", "");
        EXPECT_TRUE(second.UpdateThread.isNull());
    }
    ASSERT_TRUE(WaitFor([&] { return !server.RequestLines.isEmpty(); }, 5000));
    ASSERT_EQ(server.RequestLines.size(), 1);

    // The main window goes while the server still says nothing: stopping takes no time.
    QPointer<TUpdateCheck> check = images->UpdateThread.data();
    QElapsedTimer clock;
    clock.start();
    images->StopUpdateCheck();
    EXPECT_LT(clock.elapsed(), 200);
    images.reset();
    EXPECT_LT(clock.elapsed(), 300);
    // The connection is dropped, and nothing is asked afterwards.
    WaitFor([&] { return server.Disconnected > 0; }, 3000);
    EXPECT_EQ(server.Disconnected, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(check.isNull());
    EXPECT_TRUE(Prompts.Questions.isEmpty());
}

} // namespace

#include "test_updatecheck.moc"
