#pragma once

#include "support/ChildProcess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// A private system bus for a test: its own dbus-daemon (a configuration written at run time, a
// socket in a temporary folder) with python-dbusmock templates on it. The constructor points
// DBUS_SYSTEM_BUS_ADDRESS at the bus, so build it before anything touches
// QDBusConnection::systemBus(); the destructor stops every program it started and restores the
// variable. The programs are tied to the test, so none outlives it even when it crashes.
class SystemBusMock
{
public:
    SystemBusMock();
    ~SystemBusMock();
    SystemBusMock(const SystemBusMock&) = delete;
    SystemBusMock& operator=(const SystemBusMock&) = delete;

    // False when the daemon did not start (errorString() says why).
    bool isRunning() const;
    QString errorString() const { return error_; }
    QString address() const { return address_; }
    // The test's own connection to the bus.
    QDBusConnection bus() const;

    // Starts `python3 -m dbusmock --system --template <name or path> --parameters <json>` and waits
    // for busName to appear on the bus. False when it does not within the limit.
    bool startTemplate(const QString& templateName, const QString& busName,
                       const QVariantMap& parameters = {});
    // Ends the mocks that serve busName.
    void stopTemplate(const QString& busName);

    // Calls method on objectPath of busName, by default a method of the mock interface
    // (org.freedesktop.DBus.Mock: AddObject, AddMethod, SetProperty, EmitSignal, GetMethodCalls...).
    QDBusMessage call(const QString& busName, const QString& objectPath, const QString& method,
                      const QVariantList& arguments = {},
                      const QString& interface = QStringLiteral("org.freedesktop.DBus.Mock"));
    // The calls of method that the mock at objectPath has received, each as its argument list.
    QList<QVariantList> methodCalls(const QString& busName, const QString& objectPath, const QString& method);

    static constexpr int startLimitMs = 30000;

private:
    struct Mock
    {
        QString busName;
        std::unique_ptr<ChildProcess> process;
    };

    QTemporaryDir dir_;
    ChildProcess daemon_;
    QString address_;
    QString error_;
    QString connectionName_;
    QByteArray previousAddress_;
    bool hadAddress_ = false;
    QList<Mock*> mocks_;
};
