#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

class TestLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void diagnosticLineFormat_data();
    void diagnosticLineFormat();
    void connectionLineFormat();
    void handlerCreatesFolderAndAppends();
    void concurrentLinesStayWhole();
    void connectionLogAppends();
    void connectionLogStaysOpenBetweenLines();
    void stampsFollowTheClock_data();
    void stampsFollowTheClock();
    void logsAreTheUsersAlone_data();
    void logsAreTheUsersAlone();
    void linkedLogIsNotFollowed();
};

namespace {

// What this process's open descriptors lead to that is the file at path, or was until it was
// deleted.
QStringList openedAs(const QString& path)
{
    QStringList found;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(fd));
        if (target == path || target == path + QStringLiteral(" (deleted)"))
            found << target;
    }
    return found;
}

int fileMode(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

void writeDiagnosticLine(const QString& text)
{
    qInstallMessageHandler(messageHandler);
    qDebug().noquote() << text;
    qInstallMessageHandler(nullptr);
}

} // namespace

void TestLog::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Drovik"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
}

void TestLog::diagnosticLineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    const QString stamp = QStringLiteral("[16.12.2026 13:05:00.007] ");
    QTest::newRow("debug") << int(QtDebugMsg) << stamp + QStringLiteral("DBG Try wake up!\n");
    QTest::newRow("warning") << int(QtWarningMsg) << stamp + QStringLiteral("WRN Try wake up!\n");
    QTest::newRow("critical") << int(QtCriticalMsg) << stamp + QStringLiteral("CRT Try wake up!\n");
    QTest::newRow("fatal") << int(QtFatalMsg) << stamp + QStringLiteral("FTL Try wake up!\n");
    QTest::newRow("info has no level") << int(QtInfoMsg) << stamp + QStringLiteral(" Try wake up!\n");
}

void TestLog::diagnosticLineFormat()
{
    QFETCH(int, type);
    const QDateTime when(QDate(2026, 12, 16), QTime(13, 5, 0, 7));
    QTEST(diagnosticLogLine(QtMsgType(type), QStringLiteral("Try wake up!"), when), "line");
}

void TestLog::connectionLineFormat()
{
    QCOMPARE(connectionLogLine(QStringLiteral("Do connect to OpenVPN"), QTime(9, 4, 5)),
             QStringLiteral("[09:04:05] Do connect to OpenVPN\n"));
}

void TestLog::handlerCreatesFolderAndAppends()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    QDir(folder).removeRecursively();
    QVERIFY(!QDir(folder).exists());
    qInstallMessageHandler(messageHandler);
    qDebug() << "first" << QStringLiteral("quoted");
    qInfo() << "second";
    qInstallMessageHandler(nullptr);

    QCOMPARE(diagnosticLogPath(), folder + QStringLiteral("/log.txt"));
    QFile file(diagnosticLogPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(QRegularExpression(
                QStringLiteral(
                    "^\\[\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] DBG first \"quoted\"$"))
                .match(QString::fromUtf8(lines.at(0)))
                .hasMatch());
    QVERIFY(lines.at(1).endsWith("]  second"));
    QVERIFY(lines.at(2).isEmpty());
}

void TestLog::concurrentLinesStayWhole()
{
    QFile::remove(diagnosticLogPath());
    qInstallMessageHandler(messageHandler);
    const int perThread = 200;
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                qDebug().noquote()
                    << QStringLiteral("thread%1 line%2 %3").arg(t).arg(i).arg(QString(50, QLatin1Char('x')));
        });
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    qInstallMessageHandler(nullptr);
    QFile file(diagnosticLogPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    int count = 0;
    const QRegularExpression whole(QStringLiteral("^\\[[^]]+\\] DBG thread\\d line\\d+ x{50}$"));
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QVERIFY2(whole.match(QString::fromUtf8(line)).hasMatch(), line.constData());
        ++count;
    }
    QCOMPARE(count, 4 * perThread);
}

void TestLog::connectionLogAppends()
{
    QCOMPARE(connectionLogPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/log.txt"));
    QFile::remove(connectionLogPath());
    writeLog(QStringLiteral("Do connect to OpenVPN"));
    writeLog(QStringLiteral("second"));
    QFile file(connectionLogPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] Do connect to OpenVPN$"))
                .match(QString::fromUtf8(lines.at(0)))
                .hasMatch());
    QVERIFY(lines.at(1).endsWith("] second"));
    QFile::remove(connectionLogPath());
}

// OpenVPN's lines come by the hundred: the log is opened once, not for each line, and opened
// afresh once the connect screen has deleted it. The kernel reports every open of the file.
void TestLog::connectionLogStaysOpenBetweenLines()
{
    const QString path = connectionLogPath();
    QFile::remove(path);
    writeLog(QStringLiteral("first"));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE) >= 0);
    for (int i = 0; i < 5; ++i)
        writeLog(QStringLiteral("more"));
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(watch, events, sizeof(events));
    ::close(watch);
    QCOMPARE(got, ssize_t(-1)); // nothing opened or closed it
    QCOMPARE(openedAs(path), QStringList { path });

    QVERIFY(QFile::remove(path));
    writeLog(QStringLiteral("after"));
    QCOMPARE(openedAs(path), QStringList { path }); // the deleted file is let go
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QCOMPARE(content.count('\n'), 1);
    QVERIFY(content.endsWith("] after\n"));
    QFile::remove(path);
}

// Lines within a second share a looked-up local time; a line in a later second gets that second's.
void TestLog::stampsFollowTheClock_data()
{
    QTest::addColumn<bool>("diagnostic");
    QTest::newRow("diagnostic log") << true;
    QTest::newRow("connection log") << false;
}

void TestLog::stampsFollowTheClock()
{
    QFETCH(bool, diagnostic);
    const QString path = diagnostic ? diagnosticLogPath() : connectionLogPath();
    QFile::remove(path);
    QList<QPair<QDateTime, QDateTime>> written; // the clock just before and just after each line
    for (int i = 0; i < 3; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        if (diagnostic)
            writeDiagnosticLine(QStringLiteral("line"));
        else
            writeLog(QStringLiteral("line"));
        written << qMakePair(before, QDateTime::currentDateTime());
        // The second line in the same second as the first, the third in the next one.
        if (i == 1) {
            const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
            while (QDateTime::currentMSecsSinceEpoch() / 1000 == second)
                QThread::msleep(5);
        }
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        const QDateTime before = written.at(i).first;
        const QDateTime after = written.at(i).second;
        if (diagnostic) {
            const QDateTime stamp
                = QDateTime::fromString(line.mid(1, 23), QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
            QVERIFY2(before <= stamp && stamp <= after, qPrintable(line));
        } else {
            // Seconds only: the stamp is that of the moment before or after.
            const QString stamp = line.left(10);
            const auto stampOf
                = [](const QDateTime& when) { return when.toString(QStringLiteral("[hh:mm:ss]")); };
            QVERIFY2(stamp == stampOf(before) || stamp == stampOf(after), qPrintable(line));
        }
    }
    QFile::remove(path);
}

void TestLog::logsAreTheUsersAlone_data()
{
    QTest::addColumn<bool>("diagnostic");
    QTest::addColumn<QByteArray>("before"); // an earlier log, made readable by everyone
    QTest::newRow("new diagnostic log") << true << QByteArray();
    QTest::newRow("existing diagnostic log") << true << QByteArray("[01.01.2026 10:00:00.000] DBG old\n");
    QTest::newRow("new connection log") << false << QByteArray();
    QTest::newRow("existing connection log") << false << QByteArray("[10:00:00] old\n");
}

void TestLog::logsAreTheUsersAlone()
{
    QFETCH(bool, diagnostic);
    QFETCH(QByteArray, before);
    const QString path = diagnostic ? diagnosticLogPath() : connectionLogPath();
    QFile::remove(path);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (!before.isEmpty()) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    }
    if (diagnostic)
        writeDiagnosticLine(QStringLiteral("vpn login vpn1 to 192.0.2.7"));
    else
        writeLog(QStringLiteral("vpn login vpn1 to 192.0.2.7"));

    QCOMPARE(fileMode(path), 0600);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.startsWith(before));
    QVERIFY(content.mid(before.size()).endsWith("vpn login vpn1 to 192.0.2.7\n"));
    QCOMPARE(content.count('\n'), before.count('\n') + 1);
    QFile::remove(path);
}

void TestLog::linkedLogIsNotFollowed()
{
    // The mode of the file written is narrowed, so it must be the log itself and not what a link
    // points at.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("other.txt"));
    QFile other(target);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("someone else's\n");
    other.close();
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
    QFile::remove(connectionLogPath());
    QVERIFY(QFile::link(target, connectionLogPath()));
    writeLog(QStringLiteral("line"));
    QFile::remove(connectionLogPath());
    QCOMPARE(fileMode(target), 0644);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("someone else's\n"));
}

QTEST_GUILESS_MAIN(TestLog)
#include "tst_Log.moc"
