#pragma once

#include "vpn/HelperRequest.h"

#include <QFile>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>

// An in-test stand-in for the helper on a Unix socket (point VANTREL_HELPER_SOCKET at path()): it
// reads each 32,009-byte request, keeps it, and answers with a chosen reply, or closes without one.
// It starts nothing: a test reacts to launched() itself, for example by opening a scripted
// management interface on the port the command line names. As the real helper does, it takes what
// the launch's files hold before it answers (the client removes them once answered).
class ScriptedHelper : public QObject
{
    Q_OBJECT
public:
    struct Launch
    {
        QString program;
        QString configPath;
        int port = 0;
        QString passwordFile;
        // What the files held, and their permissions, when the request came.
        QByteArray config;
        QByteArray password;
        QFile::Permissions configMode;
        QFile::Permissions passwordMode;
    };

    explicit ScriptedHelper(QObject* parent = nullptr);

    bool listen(const QString& path);
    QString path() const { return path_; }
    void setReply(quint8 result, quint32 value = 0);
    // Close each connection after reading the request, without a reply.
    void setSilent(bool silent) { silent_ = silent; }
    // Keep the connection of a launch request open after reading it, without a word.
    void setMuteOnLaunch(bool mute) { muteOnLaunch_ = mute; }

    // Splits the OpenVPN command line of command 0; false when it does not have the expected form.
    static bool parseLaunch(const QString& commandLine, Launch* launch);

    QList<HelperRequest> requests;

signals:
    void launched(const ScriptedHelper::Launch& launch);

private:
    void onConnection();

    QLocalServer server_;
    QString path_;
    quint8 result_ = 1;
    quint32 value_ = 0;
    bool silent_ = false;
    bool muteOnLaunch_ = false;
};
