// The blocking text download, against a small HTTP server on loopback.

#include "vpn/DownloadConfig.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Answers every request with the given status line and body, then closes.
class TinyHttpServer : public QTcpServer
{
public:
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray lastRequest;

protected:
    // QTcpServer calls this for each new connection. The override handles the descriptor itself,
    // so nothing enters the pending queue, and the socket is a child of the server and lives no
    // longer than it.
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in several pieces, so the bytes are collected until the blank
            // line that ends the headers. The buffer is not cleared between requests, so a test
            // that reads it needs a fresh server.
            lastRequest += socket->readAll();
            if (!lastRequest.contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the bytes written above have gone out.
            socket->disconnectFromHost();
        });
    }
};

} // namespace

class TestDownloadConfig : public QObject
{
    Q_OBJECT

private slots:
    void download_data();
    void download();
    void unreachable();
};

void TestDownloadConfig::download_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("text") << QByteArray("200 OK") << QByteArray("client\ndev tun\n")
                          << QByteArray("client\ndev tun\n");
    // The length 11 (6 + 1 + 4) must be given, or QByteArray itself would stop at the NUL and the
    // download would have nothing to cut.
    QTest::newRow("cut at NUL") << QByteArray("200 OK") << QByteArray("client\0rest", 11)
                                << QByteArray("client");
    QTest::newRow("UTF-8") << QByteArray("200 OK") << QByteArray("# \xc3\xa4\n")
                           << QByteArray("# \xc3\xa4\n");
    QTest::newRow("HTTP error") << QByteArray("404 Not Found") << QByteArray("missing") << QByteArray();
}

void TestDownloadConfig::download()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    TinyHttpServer server;
    server.status = status;
    server.body = body;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/config.ovpn").arg(server.serverPort()));
    // The server lives on this thread, so it can answer only if the blocking call keeps events
    // running while it waits.
    QCOMPARE(downloadConfigSync(url), expected);
    QVERIFY(server.lastRequest.startsWith("GET /config.ovpn HTTP/1.1\r\n"));
}

void TestDownloadConfig::unreachable()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // Read before close(), since a server that is not listening reports port 0. After the close
    // nothing accepts on that port.
    const quint16 port = closed.serverPort();
    closed.close();
    QCOMPARE(downloadConfigSync(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port))), QByteArray());
}

QTEST_GUILESS_MAIN(TestDownloadConfig)
#include "tst_DownloadConfig.moc"
