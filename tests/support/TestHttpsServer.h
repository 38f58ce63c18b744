#pragma once

#include "support/TestCertificates.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

class QTcpSocket;

// A real HTTPS (or plain HTTP) server on the loopback interface that plays the service's API for
// tests and for a local demo service. It runs in the thread that created it, inside that thread's
// event loop, so a test can talk to it from the same thread.
//
// - start() makes a throw-away test CA and server certificate (openssl program) unless
//   setCertificates() gave some, and listens on 127.0.0.1. Clients trust it through the CA file
//   caFile(): for the Vantrel client, export VANTREL_CA_FILE=<caFile()> and
//   VANTREL_API_HOST=<hostAndPort()>.
// - Replies are looked up by path and the "act" query item: setReply("/connect", "wizardsetup",
//   xml) answers GET /connect?...&act=wizardsetup...; an empty act matches any request to the path.
//   Unknown requests get 404.
// - requests() records every request received: its path and its query items in order, decoded the
//   way web servers decode forms ("+" is a blank, then percent-decoding, UTF-8).
// - setFault() makes the next requests (or connections) fail: 404, 500, no answer at all, the
//   connection closed at once, or a certificate from another CA.
// - setAnswer() serves any answer for a path whatever its query: a file (Answer::file), a redirect
//   (Answer::redirect), another status, a body without Content-Length, or a body cut short, after
//   which the connection is closed or left open without sending more. It takes precedence over
//   setReply() for that path; faults still come first.
// - holdAnswers() keeps the answers to the next requests to a path back until releaseHeld(), which
//   answers the oldest one as it would be answered at that moment (replies and faults as set
//   then). A client that gives up a held request closes its connection: droppedCount() tells.
//
// A standalone demo service needs only a QCoreApplication:
//     TestHttpsServer server;
//     server.setReplyFile("/connect", "wizardsetup", "demo/wizardsetup.xml");
//     server.start(8443);   // then print server.caFile() and server.hostAndPort()
//     return app.exec();
class TestHttpsServer : public QTcpServer
{
    Q_OBJECT
public:
    enum class Fault { None, NotFound, ServerError, NoAnswer, CloseAtOnce, UntrustedCertificate };

    struct Request
    {
        QString path;
        QList<QPair<QString, QString>> queryItems;
        QByteArray rawTarget; // the request target as sent

        QStringList keys() const;
        QString value(const QString& key) const;
    };

    struct Answer
    {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray contentType = "application/octet-stream";
        QByteArray location; // sent as the Location header when set
        QByteArray body;
        bool announceLength = true; // without Content-Length the body ends with the connection
        int cutAt = -1; // send only this many bytes of the body (the length still names all of it)
        bool closeAtCut = true; // then close the connection, or keep it open and send nothing more

        static Answer file(const QByteArray& body);
        static Answer redirect(int status, const QByteArray& location);
    };

    explicit TestHttpsServer(QObject* parent = nullptr);
    ~TestHttpsServer() override;

    // Serve plain HTTP instead of HTTPS (for a stand-in of a public web site). Before start().
    void setPlainHttp(bool plain) { plain_ = plain; }
    // Use these PEM files instead of generated ones. Before start().
    void setCertificates(const QString& certificateFile, const QString& keyFile, const QString& caFile);

    // Listens on 127.0.0.1 (port 0: any free port). False, with errorString(), on failure.
    bool start(quint16 port = 0);
    QString errorString() const;
    QString hostAndPort() const;
    QString caFile() const { return caFile_; }
    // The certificates made by start(); null when setCertificates() was used.
    const TestCertificates* certificates() const { return generated_.get(); }

    void setReply(const QString& path, const QString& act, const QByteArray& body);
    bool setReplyFile(const QString& path, const QString& act, const QString& file);
    void clearReplies()
    {
        replies_.clear();
        answers_.clear();
    }
    void setAnswer(const QString& path, const Answer& answer) { answers_.insert(path, answer); }
    void removeAnswer(const QString& path) { answers_.remove(path); }

    // count: how many requests (connections, for CloseAtOnce and UntrustedCertificate) the fault
    // applies to; -1 for all until the next setFault().
    void setFault(Fault fault, int count = -1);

    // count: how many of the next requests to path are held; -1 for all until the next call.
    void holdAnswers(const QString& path, int count = 1);
    int heldCount() const { return held_.size(); }
    // Answers the oldest held request. False when there is none or its client has closed the
    // connection.
    bool releaseHeld();
    // Held requests whose client closed the connection before the answer.
    int droppedCount() const { return dropped_; }

    QList<Request> requests() const { return requests_; }
    void clearRequests();
    int connectionCount() const { return connections_; }

signals:
    void requestReceived(const TestHttpsServer::Request& request);
    void requestHeld();
    void heldRequestDropped();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Fault takeFault(bool connectionLevel);
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& target);
    void sendAnswer(QTcpSocket* socket, const Request& request);
    bool takeHold(const QString& path);
    void hold(QTcpSocket* socket, const Request& request);
    static Request parseTarget(const QByteArray& target);
    static void sendServed(QTcpSocket* socket, const Answer& answer);
    static QString formDecode(const QByteArray& text);

    bool plain_ = false;
    QString certificateFile_;
    QString keyFile_;
    QString caFile_;
    QString error_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TestCertificates> generated_;
    QSslCertificate certificate_;
    QSslKey key_;
    QSslCertificate otherCertificate_;
    QSslKey otherKey_;
    QHash<QString, QByteArray> replies_;
    QHash<QString, Answer> answers_;
    Fault fault_ = Fault::None;
    int faultCount_ = 0;
    QList<Request> requests_;
    int connections_ = 0;
    struct Held
    {
        QPointer<QTcpSocket> socket;
        Request request;
    };
    QString holdPath_;
    int holdCount_ = 0;
    QList<Held> held_;
    int dropped_ = 0;
};

Q_DECLARE_METATYPE(TestHttpsServer::Request)
Q_DECLARE_METATYPE(TestHttpsServer::Fault)
Q_DECLARE_METATYPE(TestHttpsServer::Answer)
