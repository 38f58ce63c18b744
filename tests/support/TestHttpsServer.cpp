/*
 * Accepts connections on loopback, over TLS unless plain_ is set, and answers one request on each
 * from prepared replies. Data runs from incomingConnection() through onReadyRead(), which collects
 * the header, to answer(), which records the request, announces it and either holds it or passes
 * it to sendAnswer(). Faults are used up at two points: when a connection arrives and when an
 * answer is about to be sent. Held requests keep their socket open until releaseHeld() sends the
 * oldest one through the same sendAnswer().
 */
#include "support/TestHttpsServer.h"

#include <QFile>
#include <QSslSocket>

namespace {

const QByteArray kHeaderEnd = "\r\n\r\n";
// The unfinished request is stored on the socket itself, so each connection has its own buffer and
// it disappears with the socket.
const char* const kBufferProperty = "requestBuffer";

QSslCertificate readCertificate(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(&in, QSsl::Pem);
}

// QSslKey has to be told the algorithm, so EC is tried first and RSA after it. The result is null
// if neither fits or the file cannot be opened, which start() checks.
QSslKey readKey(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QSslKey();
    const QByteArray pem = in.readAll();
    QSslKey key(pem, QSsl::Ec, QSsl::Pem);
    return key.isNull() ? QSslKey(pem, QSsl::Rsa, QSsl::Pem) : key;
}

QByteArray response(int status, const QByteArray& reason, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// The separator keeps pairs apart that would join to the same text, such as "/a" with "b" and
// "/ab" with an empty act.
QString replyKey(const QString& path, const QString& act)
{
    return path + QLatin1Char('\n') + act;
}

} // namespace

TestHttpsServer::Answer TestHttpsServer::Answer::file(const QByteArray& body)
{
    Answer answer;
    answer.body = body;
    return answer;
}

TestHttpsServer::Answer TestHttpsServer::Answer::redirect(int status, const QByteArray& location)
{
    Answer answer;
    answer.status = status;
    answer.reason = status == 301 ? "Moved Permanently" : "Found";
    answer.contentType = "text/html";
    answer.location = location;
    answer.body = "<html>moved</html>";
    return answer;
}

// Keeps the order of the query and lists a repeated key each time it occurs.
QStringList TestHttpsServer::Request::keys() const
{
    QStringList list;
    for (const auto& item : queryItems)
        list << item.first;
    return list;
}

// The first match wins: for a=1&a=2 the value of a is 1. A missing key and a key without a value
// both give an empty string.
QString TestHttpsServer::Request::value(const QString& key) const
{
    for (const auto& item : queryItems) {
        if (item.first == key)
            return item.second;
    }
    return QString();
}

TestHttpsServer::TestHttpsServer(QObject* parent)
    : QTcpServer(parent)
{
    // Needed for the request to travel through queued signal connections.
    qRegisterMetaType<TestHttpsServer::Request>();
}

TestHttpsServer::~TestHttpsServer() = default;

void TestHttpsServer::setCertificates(const QString& certificateFile, const QString& keyFile,
                                      const QString& caFile)
{
    certificateFile_ = certificateFile;
    keyFile_ = keyFile;
    caFile_ = caFile;
}

bool TestHttpsServer::start(quint16 port)
{
    // Certificates are generated even when others were set, because the pair for
    // Fault::UntrustedCertificate comes from them.
    if (!plain_) {
        folder_ = std::make_unique<QTemporaryDir>();
        generated_ = std::make_unique<TestCertificates>();
        if (!folder_->isValid() || !generated_->generate(folder_->path())) {
            error_ = generated_->errorString();
            return false;
        }
        if (certificateFile_.isEmpty())
            setCertificates(generated_->serverCertificateFile(), generated_->serverKeyFile(),
                            generated_->caFile());
        certificate_ = readCertificate(certificateFile_);
        key_ = readKey(keyFile_);
        otherCertificate_ = readCertificate(generated_->otherCertificateFile());
        otherKey_ = readKey(generated_->otherKeyFile());
        if (certificate_.isNull() || key_.isNull() || otherCertificate_.isNull() || otherKey_.isNull()) {
            error_ = QStringLiteral("cannot read the server certificates");
            return false;
        }
    }
    // Port 0 lets the system pick a free port, which hostAndPort() then reports.
    if (!listen(QHostAddress::LocalHost, port)) {
        error_ = QTcpServer::errorString();
        return false;
    }
    return true;
}

QString TestHttpsServer::errorString() const
{
    return error_;
}

QString TestHttpsServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(serverPort());
}

// A reply with an empty act serves as the fallback for its path. Setting the same pair again
// replaces the body.
void TestHttpsServer::setReply(const QString& path, const QString& act, const QByteArray& body)
{
    replies_.insert(replyKey(path, act), body);
}

bool TestHttpsServer::setReplyFile(const QString& path, const QString& act, const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    setReply(path, act, in.readAll());
    return true;
}

// A positive count is the number of times the fault strikes, a negative one has no limit, and 0
// disables it.
void TestHttpsServer::setFault(Fault fault, int count)
{
    fault_ = fault;
    faultCount_ = count;
}

// Clears what was recorded and ends holding, while prepared replies and the current fault stay. A
// held client that disconnects afterwards is no longer counted as dropped.
void TestHttpsServer::clearRequests()
{
    requests_.clear();
    connections_ = 0;
    held_.clear();
    holdCount_ = 0;
    dropped_ = 0;
}

void TestHttpsServer::holdAnswers(const QString& path, int count)
{
    holdPath_ = path;
    holdCount_ = count;
}

bool TestHttpsServer::takeHold(const QString& path)
{
    // The count works as for faults: 0 holds nothing, a negative one holds every request for the
    // path.
    if (holdCount_ == 0 || path != holdPath_)
        return false;
    if (holdCount_ > 0)
        --holdCount_;
    return true;
}

void TestHttpsServer::hold(QTcpSocket* socket, const Request& request)
{
    held_ << Held { socket, request };
    // A client that gives up closes the connection; it then no longer waits for this answer.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        // Finds nothing once the request has been released, so the normal close after an answer
        // does not count as a drop.
        for (int i = 0; i < held_.size(); ++i) {
            if (held_.at(i).socket == socket) {
                held_.removeAt(i);
                ++dropped_;
                emit heldRequestDropped();
                return;
            }
        }
    });
    emit requestHeld();
}

bool TestHttpsServer::releaseHeld()
{
    if (held_.isEmpty())
        return false;
    // Taken out of the list before sending, which is what keeps the closing connection from being
    // counted as dropped. The entry is used up even if the client has already gone.
    const Held held = held_.takeFirst();
    if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState)
        return false;
    sendAnswer(held.socket, held.request);
    return true;
}

// Returns the fault that applies now, and uses up one of its count. Connection faults are taken
// when a connection arrives, the others when a request has been read.
TestHttpsServer::Fault TestHttpsServer::takeFault(bool connectionLevel)
{
    const bool isConnectionFault = fault_ == Fault::CloseAtOnce || fault_ == Fault::UntrustedCertificate;
    if (fault_ == Fault::None || isConnectionFault != connectionLevel || faultCount_ == 0)
        return Fault::None;
    const Fault fault = fault_;
    // With a count of 2, two calls return the fault and the second one resets it; a negative count
    // is never reduced.
    if (faultCount_ > 0 && --faultCount_ == 0)
        fault_ = Fault::None;
    return fault;
}

void TestHttpsServer::incomingConnection(qintptr descriptor)
{
    // Counted before any fault applies, so connections closed at once are included.
    ++connections_;
    QTcpSocket* socket = plain_ ? new QTcpSocket(this) : new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    const Fault fault = takeFault(true);
    if (fault == Fault::CloseAtOnce) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (plain_)
        return;
    // The certificate and key have to be in place before startServerEncryption(), as the handshake
    // uses them. VerifyNone means that no certificate is asked of the client.
    auto* tls = static_cast<QSslSocket*>(socket);
    const bool other = fault == Fault::UntrustedCertificate;
    tls->setLocalCertificate(other ? otherCertificate_ : certificate_);
    tls->setPrivateKey(other ? otherKey_ : key_);
    tls->setProtocol(QSsl::SecureProtocols);
    tls->setPeerVerifyMode(QSslSocket::VerifyNone);
    tls->startServerEncryption();
}

void TestHttpsServer::onReadyRead(QTcpSocket* socket)
{
    // A request may arrive in pieces, so the search runs over everything collected so far and also
    // finds a header end split between two reads. Bytes after the header are discarded.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    const int end = buffer.indexOf(kHeaderEnd);
    if (end < 0) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    socket->setProperty(kBufferProperty, QByteArray());
    // For "GET /api?act=x HTTP/1.1" the second part is "/api?act=x". value() gives an empty target
    // for a malformed line instead of reading out of range.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    answer(socket, requestLine.value(1));
}

void TestHttpsServer::answer(QTcpSocket* socket, const QByteArray& target)
{
    const Request request = parseTarget(target);
    // Recorded before the signal, so a handler already finds the request in the list.
    requests_ << request;
    // Decided before the signal, so that a handler may arrange how the next requests are met.
    const bool held = takeHold(request.path);
    emit requestReceived(request);
    if (held) {
        hold(socket, request);
        return;
    }
    sendAnswer(socket, request);
}

// The fault is taken here and not on arrival, so a held request meets the one in force at its
// release. NoAnswer leaves the connection open and silent. Any other fault wins over a prepared
// answer, and a prepared answer, found by path alone, wins over the replies.
void TestHttpsServer::sendAnswer(QTcpSocket* socket, const Request& request)
{
    const Fault fault = takeFault(false);
    if (fault == Fault::NoAnswer)
        return;
    const auto served = answers_.constFind(request.path);
    if (fault == Fault::None && served != answers_.constEnd()) {
        sendServed(socket, served.value());
        return;
    }
    QByteArray reply;
    if (fault == Fault::NotFound) {
        reply = response(404, "Not Found", "<html>not found</html>");
    } else if (fault == Fault::ServerError) {
        reply = response(500, "Internal Server Error", "<html>error</html>");
    } else {
        // The exact act is tried first, then the path's fallback, then 404.
        auto found = replies_.constFind(replyKey(request.path, request.value(QStringLiteral("act"))));
        if (found == replies_.constEnd())
            found = replies_.constFind(replyKey(request.path, QString()));
        reply = found == replies_.constEnd() ? response(404, "Not Found", "<html>not found</html>")
                                             : response(200, "OK", found.value());
    }
    socket->write(reply);
    // Closes only after the pending bytes have been written.
    socket->disconnectFromHost();
}

void TestHttpsServer::sendServed(QTcpSocket* socket, const Answer& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason
        + "\r\nContent-Type: " + answer.contentType + "\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    // The full size is announced even if the body is cut: with 100 bytes and cutAt 40 the client
    // is promised 100 and gets 40. It then sees the connection end early if closeAtCut is set, or
    // waits for the rest if it is not.
    if (answer.announceLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    socket->write(head + "Connection: close\r\n\r\n");
    if (answer.cutAt < 0) {
        socket->write(answer.body);
        socket->disconnectFromHost();
        return;
    }
    socket->write(answer.body.left(answer.cutAt));
    if (answer.closeAtCut)
        socket->disconnectFromHost();
}

TestHttpsServer::Request TestHttpsServer::parseTarget(const QByteArray& target)
{
    Request request;
    request.rawTarget = target;
    const int mark = target.indexOf('?');
    // The target is split before it is decoded, so an encoded question mark stays in the path:
    // "/a%3Fb?x=1" gives the path "/a?b" and one item.
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(mark < 0 ? target : target.left(mark)));
    if (mark < 0)
        return request;
    const QByteArray query = target.mid(mark + 1);
    if (query.isEmpty())
        return request;
    // Only the first equals sign divides an item, so a=b=c has the value "b=c". An item without
    // one gets an empty value, and an empty item between two ampersands is kept with an empty key.
    for (const QByteArray& item : query.split('&')) {
        const int equals = item.indexOf('=');
        if (equals < 0)
            request.queryItems << qMakePair(formDecode(item), QString());
        else
            request.queryItems << qMakePair(formDecode(item.left(equals)), formDecode(item.mid(equals + 1)));
    }
    return request;
}

QString TestHttpsServer::formDecode(const QByteArray& text)
{
    QByteArray spaced = text;
    // Plus signs turn into spaces before the percent decoding, so an encoded plus survives:
    // "a+b%2Bc" becomes "a b+c".
    spaced.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(spaced));
}
