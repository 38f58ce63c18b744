#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// A scripted OpenVPN management interface on 127.0.0.1: asks for the management password the way
// OpenVPN does ("ENTER PASSWORD:" without a line break) and checks it, then records every command
// line the client sends; the test sends notification lines with send().
class ScriptedManagementServer : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedManagementServer(QObject* parent = nullptr);

    bool listen(int port);
    // The expected password.
    void setPassword(const QByteArray& password) { password_ = password; }
    // Do not ask for a password at all (a management interface started without one).
    void setAskPassword(bool ask) { askPassword_ = ask; }
    bool askPassword() const { return askPassword_; }
    // Accept the connection and never say a word.
    void setSilent(bool silent) { silent_ = silent; }
    // Ask for the password, take it and never answer.
    void setIgnorePassword(bool ignore) { ignorePassword_ = ignore; }
    // Copies the behaviour of another server (a new OpenVPN of a later run behaves the same).
    void behaveLike(const ScriptedManagementServer& other);

    void send(const QByteArray& bytes);
    void closeClient();

    bool hasClient() const { return client_ != nullptr; }
    bool listening() const { return server_.isListening(); }
    bool authenticated() const { return authenticated_; }
    QByteArray passwordReceived() const { return passwordReceived_; }
    // Command lines after the password, without their line ends.
    QList<QByteArray> received;
    bool clientClosed = false;

private:
    void onConnection();
    void onReadyRead();

    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    QByteArray password_;
    bool askPassword_ = true;
    bool silent_ = false;
    bool ignorePassword_ = false;
    bool authenticated_ = false;
    QByteArray passwordReceived_;
    QByteArray pending_;
};
