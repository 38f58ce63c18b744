/*
 * Checks how ServiceManager starts systemd units and which unit names it turns down, against a
 * mocked systemd on a private bus. initTestCase sets up three units that the later tests share:
 * one active, two inactive. A test clears the mock's call log, calls ServiceManager, then reads
 * the log and the unit's state back over the same bus. The log matters as much as the answer,
 * since it tells a unit that was already running from one that had to be started. Qt Test runs the
 * slots in declaration order, and the last one takes the mock away for good.
 */
#include "platform/ServiceManager.h"
#include "support/SystemBusMock.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QtTest>

#include <memory>

// The service manager over a private system bus with dbusmock's systemd.
class TestServiceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void answersByUnitState_data();
    void answersByUnitState();
    void refusedStartIsFalse();
    void refusedNamesAreNeverSent_data();
    void refusedNamesAreNeverSent();
    void noServiceManagerOnTheBus();

private:
    QString activeState(const QString& unit);
    QList<QVariantList> calls(const QString& method);

    std::unique_ptr<SystemBusMock> bus_;
};

namespace {
const QString kSystemd = QStringLiteral("org.freedesktop.systemd1");
const QString kManager = QStringLiteral("/org/freedesktop/systemd1");
} // namespace

void TestServiceManager::initTestCase()
{
    bus_ = std::make_unique<SystemBusMock>();
    QVERIFY2(bus_->isRunning(), qPrintable(bus_->errorString()));
    QVERIFY(bus_->startTemplate(QStringLiteral("systemd"), kSystemd));
    // The three names stand for the starting points of the tests: running.service is started
    // below, stopped.service is left for ensureStarted to start, and refusing.service has to stay
    // inactive throughout.
    for (const QString& unit : { QStringLiteral("running.service"), QStringLiteral("stopped.service"),
                                 QStringLiteral("refusing.service") })
        QCOMPARE(bus_->call(kSystemd, kManager, QStringLiteral("AddMockUnit"), { unit }).type(),
                 QDBusMessage::ReplyMessage);
    // This still reaches the template's own StartUnit, because the replacement is installed
    // further down. The reply isn't looked at here; the state read back next shows whether the
    // start worked.
    bus_->call(kSystemd, kManager, QStringLiteral("StartUnit"),
               { QStringLiteral("running.service"), QStringLiteral("replace") },
               QStringLiteral("org.freedesktop.systemd1.Manager"));
    QCOMPARE(activeState(QStringLiteral("running.service")), QStringLiteral("active"));
    // A manager that turns this one unit's start away, as polkit would.
    QCOMPARE(bus_->call(kSystemd, kManager, QStringLiteral("AddMethod"),
                        { QStringLiteral("org.freedesktop.systemd1.Manager"), QStringLiteral("StartUnit"),
                          QStringLiteral("ss"), QStringLiteral("o"),
                          QStringLiteral("if args[0] == 'refusing.service':\n"
                                         "    raise dbus.exceptions.DBusException('no', "
                                         "name='org.freedesktop.DBus.Error.AccessDenied')\n"
                                         "ret = dbus.ObjectPath('/org/freedesktop/systemd1/job/1')\n"
                                         "objects[self.units[args[0]]].UpdateProperties("
                                         "'org.freedesktop.systemd1.Unit', {'ActiveState': 'active'})") })
                 .type(),
             QDBusMessage::ReplyMessage);
}

void TestServiceManager::cleanupTestCase()
{
    bus_.reset();
}

// Reads the state from the mock itself and not through ServiceManager, so a wrong answer there
// can't hide. It takes two calls: GetUnit turns the name into an object path, then Get reads
// ActiveState on that object. A unit that GetUnit doesn't know gives an empty string and no test
// failure.
QString TestServiceManager::activeState(const QString& unit)
{
    const QDBusMessage path = bus_->call(kSystemd, kManager, QStringLiteral("GetUnit"), { unit },
                                         QStringLiteral("org.freedesktop.systemd1.Manager"));
    if (path.type() != QDBusMessage::ReplyMessage)
        return QString();
    const QDBusMessage state = bus_->call(
        kSystemd, path.arguments().value(0).value<QDBusObjectPath>().path(), QStringLiteral("Get"),
        { QStringLiteral("org.freedesktop.systemd1.Unit"), QStringLiteral("ActiveState") },
        QStringLiteral("org.freedesktop.DBus.Properties"));
    // Properties.Get replies with a D-Bus variant, so the value has to be unwrapped from
    // QDBusVariant before it can be read as text.
    return state.arguments().value(0).value<QDBusVariant>().variant().toString();
}

// Returns the argument list of each logged call to the method, so the size is the number of calls
// since the last ClearCalls.
QList<QVariantList> TestServiceManager::calls(const QString& method)
{
    return bus_->methodCalls(kSystemd, kManager, method);
}

void TestServiceManager::answersByUnitState_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("starts");
    QTest::addColumn<QString>("stateAfter");
    QTest::newRow("running: nothing to do") << "running.service" << true << 0 << "active";
    // This row changes the shared unit: the replaced StartUnit sets stopped.service to active, and
    // it stays so for the tests that follow.
    QTest::newRow("stopped: started") << "stopped.service" << true << 1 << "active";
    // The replaced StartUnit looks the name up in self.units, which raises an error for a unit
    // that was never added. The call is still logged, hence one start with a false answer.
    QTest::newRow("unknown: the start fails") << "nosuch.service" << false << 1 << "";
}

void TestServiceManager::answersByUnitState()
{
    QFETCH(QString, unit);
    QFETCH(bool, answer);
    QFETCH(int, starts);
    QFETCH(QString, stateAfter);
    // The log keeps growing across rows and also holds the start made in initTestCase, so without
    // this the count below would include older calls.
    bus_->call(kSystemd, kManager, QStringLiteral("ClearCalls"));
    QCOMPARE(ServiceManager::ensureStarted(unit), answer);
    const QList<QVariantList> started = calls(QStringLiteral("StartUnit"));
    // The count is what separates the first two rows: both answer true and end active, but the
    // running unit must cause 0 starts and the stopped one 1.
    QCOMPARE(started.size(), starts);
    for (const QVariantList& arguments : started)
        QCOMPARE(arguments, (QVariantList { unit, QStringLiteral("replace") }));
    QCOMPARE(activeState(unit), stateAfter);
}

void TestServiceManager::refusedStartIsFalse()
{
    bus_->call(kSystemd, kManager, QStringLiteral("ClearCalls"));
    QVERIFY(!ServiceManager::ensureStarted(QStringLiteral("refusing.service")));
    // One logged start proves that the false answer came from the manager's refusal and not from a
    // name check before sending, and that the start wasn't tried again.
    QCOMPARE(calls(QStringLiteral("StartUnit")).size(), 1);
    QCOMPARE(activeState(QStringLiteral("refusing.service")), QStringLiteral("inactive"));
}

void TestServiceManager::refusedNamesAreNeverSent_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("no suffix") << "running";
    QTest::newRow("only the suffix") << ".service";
    QTest::newRow("another unit type") << "running.socket";
    QTest::newRow("a path") << "../running.service";
    QTest::newRow("a space") << "run ning.service";
    QTest::newRow("a shell word") << "running.service;reboot";
    // A regular expression that ends in $ also matches before a final line end, so a name check
    // written that way would let this one through.
    QTest::newRow("a line end") << "running.service\n";
    QTest::newRow("a template instance") << "getty@tty1.service";
    // The second character is a letter in Unicode, so a check by letter category would accept it;
    // the name has to be limited to ASCII.
    QTest::newRow("not ASCII") << QStringLiteral("r\u00fcnning.service");
    // 300 letters and the 8 characters of the suffix make 308, with nothing but the length to
    // object to.
    QTest::newRow("too long") << QString(300, QLatin1Char('a')) + QStringLiteral(".service");
}

void TestServiceManager::refusedNamesAreNeverSent()
{
    QFETCH(QString, name);
    bus_->call(kSystemd, kManager, QStringLiteral("ClearCalls"));
    QVERIFY(!ServiceManager::isAcceptedName(name));
    QVERIFY(!ServiceManager::ensureStarted(name));
    // Both methods are checked because a refused name must not even be looked up; a missing
    // StartUnit alone could also mean that GetUnit had failed.
    QVERIFY(calls(QStringLiteral("GetUnit")).isEmpty());
    QVERIFY(calls(QStringLiteral("StartUnit")).isEmpty());
}

void TestServiceManager::noServiceManagerOnTheBus()
{
    // Nothing starts the template again, so this test has to stay the last slot. The same unit
    // answered true earlier, which ties the false answer to the missing service.
    bus_->stopTemplate(kSystemd);
    QVERIFY(!ServiceManager::ensureStarted(QStringLiteral("running.service")));
}

QTEST_GUILESS_MAIN(TestServiceManager)
#include "tst_ServiceManager.moc"
