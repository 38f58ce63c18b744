/*
 * Launches the helper program as a child process on a socket of its own and tells the client where
 * that socket is through an environment variable. start() settles the paths, spawns the process
 * and takes the appearance of the socket file as the sign that it is up. journal() reads the file
 * the process was told to write, and a failed start quotes it as the reason. stop() ends the child
 * and also runs from the destructor.
 */
#include "support/HelperStandIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

HelperStandIn::~HelperStandIn()
{
    stop();
}

bool HelperStandIn::start(const QString& folder, QString* error, bool pretendSupport)
{
#ifdef VANTREL_HELPER_BINARY
    const QString program = QStringLiteral(VANTREL_HELPER_BINARY);
#else
    const QString program;
#endif
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        *error = QStringLiteral("the helper stand-in vantrel-helper is not built");
        return false;
    }
    QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty())
        runtime = folder;
    // The process id and this running counter keep socket names apart between test processes and
    // between repeated starts in one process, so the wait below is not met by the socket file of
    // an earlier start.
    static int counter = 0;
    socketPath_ = runtime + QStringLiteral("/VantrelOpenVPNService-%1-%2.sock").arg(getpid()).arg(++counter);
    journalPath_ = folder + QStringLiteral("/helper-journal.txt");
    const QString stateDir = folder + QStringLiteral("/helper-state");
    QDir().mkpath(folder);
    QStringList arguments { QStringLiteral("--socket"),    socketPath_,
                            QStringLiteral("--user"),      QString::number(getuid()),
                            QStringLiteral("--openvpn"),   QStringLiteral("/usr/sbin/openvpn"),
                            QStringLiteral("--journal"),   journalPath_,
                            QStringLiteral("--state-dir"), stateDir };
    if (pretendSupport)
        arguments << QStringLiteral("--pretend-support");
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, arguments);
    if (process_.waitUntil([this] { return QFileInfo(socketPath_).exists(); }, 10000)) {
        // Set only once the socket exists, so a failed start leaves the variable as it was.
        qputenv("VANTREL_HELPER_SOCKET", socketPath_.toLocal8Bit());
        return true;
    }
    *error = QStringLiteral("the helper stand-in did not come up: ") + journal();
    stop();
    return false;
}

void HelperStandIn::stop()
{
    process_.stop(10000);
}

QString HelperStandIn::journal() const
{
    QFile file(journalPath_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
