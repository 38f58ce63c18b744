/*
 * Starts a private dbus-daemon, points the process environment at it and runs dbusmock templates
 * as further child processes on that bus. The constructor does the whole setup and reports failure
 * only through error_ and isRunning(), which startTemplate() checks first. Each started mock is
 * kept in mocks_ until stopTemplate() or the destructor ends it. Test calls go over a separately
 * named Qt connection to the same address, and methodCalls() uses call() to read back what a mock
 * has recorded.
 */
#include "support/SystemBusMock.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

// %1 becomes the socket path. The policy lets any user own any name and send to anyone, because a
// mock has to claim the name of a real system service.
const char* const kConfig
    = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

// dbusmock lives in the distribution's Python; a python3 found first on the path may lack it.
QString python()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(debian) ? debian : QStringLiteral("python3");
}

} // namespace

SystemBusMock::SystemBusMock()
{
    // qgetenv() returns an empty array for an unset variable as well as for an empty one, so this
    // flag tells the destructor whether to restore the variable or remove it.
    hadAddress_ = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    previousAddress_ = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // The early returns leave connectionName_ empty and the environment untouched; the destructor
    // skips the disconnect in that case.
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString socket = dir_.filePath(QStringLiteral("system_bus_socket"));
    QFile config(dir_.filePath(QStringLiteral("system.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        error_ = config.errorString();
        return;
    }
    config.write(QString::fromLatin1(kConfig).arg(socket).toUtf8());
    config.close();
    // Standard output then carries just the address line, and standard error stays apart for the
    // failure message.
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start(QStringLiteral("dbus-daemon"),
                  { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1") });
    // The daemon prints its address once it listens.
    QDeadlineTimer deadline(startLimitMs);
    // Ends on a complete line, on the daemon's exit or at the limit. A single wait would not do,
    // since data may arrive without its line end. The wait is kept at 1 ms or more because a
    // negative value would mean no limit.
    while (!daemon_.canReadLine() && daemon_.state() != QProcess::NotRunning && !deadline.hasExpired())
        daemon_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    if (!daemon_.canReadLine()) {
        error_ = QStringLiteral("dbus-daemon did not start: ")
            + QString::fromLocal8Bit(daemon_.readAllStandardError());
        daemon_.stop(1000);
        return;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
    // Qt looks connections up by name across the process; the object's address keeps the names of
    // two living buses apart.
    connectionName_ = QStringLiteral("vantrel-test-system-bus-%1").arg(quintptr(this));
    QDBusConnection::connectToBus(address_, connectionName_);
}

SystemBusMock::~SystemBusMock()
{
    // The mocks stop first, while their bus still exists, then the test's connection closes and
    // the daemon goes last.
    for (Mock* mock : mocks_) {
        mock->process->stop(5000);
        delete mock;
    }
    mocks_.clear();
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
    daemon_.stop(5000);
    if (hadAddress_)
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", previousAddress_);
    else
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

bool SystemBusMock::isRunning() const
{
    // The daemon may run while the connection has failed or dropped, so both are checked.
    return daemon_.state() == QProcess::Running && bus().isConnected();
}

QDBusConnection SystemBusMock::bus() const
{
    return QDBusConnection(connectionName_);
}

bool SystemBusMock::startTemplate(const QString& templateName, const QString& busName,
                                  const QVariantMap& parameters)
{
    if (!isRunning())
        return false;
    auto* mock = new Mock { busName, std::make_unique<ChildProcess>() };
    // Listed before it starts, so that a mock that fails or comes too late is still stopped and
    // freed by stopTemplate() or the destructor.
    mocks_ << mock;
    QStringList arguments { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                            QStringLiteral("--template"), templateName };
    // dbusmock takes its parameters as one JSON object in a single argument, for example
    // {"Name":"x"}.
    if (!parameters.isEmpty())
        arguments << QStringLiteral("--parameters")
                  << QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(parameters))
                                           .toJson(QJsonDocument::Compact));
    // The mock's journal of calls would drown the test's output: it goes to a file beside the bus.
    mock->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock->process->setStandardOutputFile(dir_.filePath(busName + QStringLiteral(".log")));
    mock->process->start(python(), arguments);

    // Waits for the name by the bus's own announcement, or for the mock's early end.
    QDBusConnection connection = bus();
    // The watcher exists before the first check of the name. A name that appears between the check
    // and the loop is then still announced to the loop; in the opposite order it could be missed
    // until the time limit.
    QDBusServiceWatcher watcher(busName, connection, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QObject::connect(mock->process.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(startLimitMs, &loop, &QEventLoop::quit);
    if (!connection.interface()->isServiceRegistered(busName).value())
        loop.exec();
    // The loop also ends on the mock's exit and on the timer, so the bus is asked again which of
    // these it was.
    if (connection.interface()->isServiceRegistered(busName).value())
        return true;
    error_ = QStringLiteral("the mock for %1 did not appear").arg(busName);
    return false;
}

void SystemBusMock::stopTemplate(const QString& busName)
{
    // Runs backwards, because takeAt() shifts the entries behind it; the indexes still to be
    // visited stay valid.
    for (int i = mocks_.size() - 1; i >= 0; --i) {
        if (mocks_[i]->busName == busName) {
            mocks_[i]->process->stop(5000);
            delete mocks_.takeAt(i);
        }
    }
}

QDBusMessage SystemBusMock::call(const QString& busName, const QString& objectPath, const QString& method,
                                 const QVariantList& arguments, const QString& interface)
{
    QDBusMessage message = QDBusMessage::createMethodCall(busName, objectPath, interface, method);
    message.setArguments(arguments);
    // Blocks the calling thread for up to the limit. A failure comes back as an error message in
    // place of a reply, so callers check the type.
    return bus().call(message, QDBus::Block, startLimitMs);
}

QList<QVariantList> SystemBusMock::methodCalls(const QString& busName, const QString& objectPath,
                                               const QString& method)
{
    const QDBusMessage reply = call(busName, objectPath, QStringLiteral("GetMethodCalls"), { method });
    QList<QVariantList> calls;
    // A failed query gives the same empty list as a method that was never called.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    // a(tav): the time of each call and its arguments.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QVariantList args;
        list.beginStructure();
        // The time is read only to move on to the arguments. Each value is then unwrapped from its
        // variant, so a call with "a" and 2 becomes the list ("a", 2).
        list >> time;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant value;
            list >> value;
            args << value.variant();
        }
        list.endArray();
        list.endStructure();
        calls << args;
    }
    list.endArray();
    return calls;
}
