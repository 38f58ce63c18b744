// One instance per user: the lock and the socket live in the private runtime folder; without a
// safe folder (another user's, or one open to others) there is no check and every start runs on
// its own. The instances are this program run again as children.

#include "support/ChildProcess.h"

#include "platform/SingleApplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kInstance[] = "--instance";
const QString kId = QStringLiteral("SingleApplicationTest");
const uid_t kNobody = 65534;

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The child: tells whether another instance runs; the first one reports every message it gets
// until its input closes, a later one offers a message and tells whether it was taken.
int runInstance(int argc, char** argv)
{
    SingleApplication app(kId, argc, argv);
    const bool running = app.isRunning();
    say("running=" + QByteArray::number(running));
    if (running) {
        say("delivered=" + QByteArray::number(app.sendMessage(QStringLiteral("hello"), 5000)));
        return 0;
    }
    // As the program does: the first instance offers a message too, which nobody takes.
    say("delivered=" + QByteArray::number(app.sendMessage(QStringLiteral("hello"), 500)));
    QObject::connect(&app, &SingleApplication::messageReceived,
                     [](const QString& message) { say("message=" + message.toUtf8()); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0)
            app.quit();
    });
    return app.exec();
}

class Instance
{
public:
    explicit Instance(const QProcessEnvironment& environment)
    {
        process_.setProcessEnvironment(environment);
        process_.setReadChannel(QProcess::StandardOutput);
        process_.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kInstance) });
    }
    ~Instance()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.stop(1000);
    }
    // Waits for the line that starts with the key and returns its value.
    QByteArray value(const QByteArray& key)
    {
        const QDeadlineTimer deadline(15000);
        for (;;) {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (line.startsWith(key + '='))
                    return line.mid(key.size() + 1);
            }
            if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime())))
                return QByteArray();
        }
    }
    // What it said on its error output, once it has ended.
    QByteArray errorsAtEnd()
    {
        process_.closeWriteChannel();
        process_.waitForFinished(10000);
        return process_.readAllStandardError();
    }

private:
    ChildProcess process_;
};

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT

private slots:
    void secondInstanceWakesTheFirst();
    void unsafeFolderSkipsTheCheck_data();
    void unsafeFolderSkipsTheCheck();
    void programLogsTheSkippedCheck();

private:
    // An environment in which Qt gives no runtime folder and our fallback is planted by another
    // user (root only) or open to others.
    static bool plantUnsafeFolder(const QString& temp, bool anotherUser, QProcessEnvironment* environment);
};

void TestSingleApplication::secondInstanceWakesTheFirst()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Instance first(environment);
    QCOMPARE(first.value("running"), QByteArray("0"));
    QCOMPARE(first.value("delivered"), QByteArray("0"));
    const QString folder = QFileInfo(environment.value(QStringLiteral("XDG_RUNTIME_DIR"))).canonicalFilePath()
        + QStringLiteral("/vantrel");
    const QStringList files = entries(folder);
    QVERIFY2(files.filter(QRegularExpression(QStringLiteral("^single-.*\\.lock$"))).size() == 1,
             qPrintable(files.join(QLatin1Char(' '))));
    QVERIFY2(files.filter(QRegularExpression(QStringLiteral("^single-.*\\.sock$"))).size() == 1,
             qPrintable(files.join(QLatin1Char(' '))));
    Instance second(environment);
    QCOMPARE(second.value("running"), QByteArray("1"));
    QCOMPARE(second.value("delivered"), QByteArray("1"));
    QCOMPARE(first.value("message"), QByteArray("hello"));
}

void TestSingleApplication::unsafeFolderSkipsTheCheck_data()
{
    QTest::addColumn<bool>("anotherUser");
    QTest::newRow("another user's folder") << true;
    QTest::newRow("folder open to others") << false;
}

void TestSingleApplication::unsafeFolderSkipsTheCheck()
{
    QFETCH(bool, anotherUser);
    if (anotherUser && ::geteuid() != 0)
        QSKIP("needs root to plant another user's folder");
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QProcessEnvironment environment;
    QVERIFY(plantUnsafeFolder(temp.path(), anotherUser, &environment));
    const QString planted = QFileInfo(temp.path()).canonicalFilePath() + QStringLiteral("/vantrel-")
        + QString::number(::geteuid());

    Instance first(environment);
    QCOMPARE(first.value("running"), QByteArray("0"));
    Instance second(environment);
    QCOMPARE(second.value("running"), QByteArray("0"));
    QCOMPARE(second.value("delivered"), QByteArray("0"));
    QCOMPARE(first.value("delivered"), QByteArray("0"));
    const QByteArray said = second.errorsAtEnd();
    QVERIFY2(said.contains("Runtime folder: refused"), said.constData());
    QVERIFY2(said.contains("the instance check is skipped"), said.constData());
    QVERIFY2(said.contains("the instance check was skipped, this start runs on its own"), said.constData());
    // Nothing was put into the planted folder.
    QCOMPARE(entries(planted), QStringList());
}

bool TestSingleApplication::plantUnsafeFolder(const QString& temp, bool anotherUser,
                                              QProcessEnvironment* environment)
{
    // No runtime folder from Qt: XDG_RUNTIME_DIR and Qt's own fallback are files.
    const QString notAFolder = temp + QStringLiteral("/not-a-folder");
    const passwd* user = ::getpwuid(::geteuid());
    if (!user)
        return false;
    for (const QString& path :
         { notAFolder, temp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name) }) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    const QString planted
        = QFileInfo(temp).canonicalFilePath() + QStringLiteral("/vantrel-") + QString::number(::geteuid());
    const QByteArray native = QFile::encodeName(planted);
    if (!QDir().mkdir(planted) || ::chmod(native.constData(), anotherUser ? 0700 : 0777) != 0)
        return false;
    if (anotherUser && ::chown(native.constData(), kNobody, kNobody) != 0)
        return false;
    *environment = QProcessEnvironment::systemEnvironment();
    environment->insert(QStringLiteral("XDG_RUNTIME_DIR"), notAFolder);
    environment->insert(QStringLiteral("TMPDIR"), temp);
    return true;
}

// The program itself: the skipped check is in its diagnostic log, and it runs.
void TestSingleApplication::programLogsTheSkippedCheck()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QProcessEnvironment environment;
    QVERIFY(plantUnsafeFolder(temp.path(), false, &environment));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), temp.path() + QStringLiteral("/data"));
    const QString log = temp.path() + QStringLiteral("/data/Drovik/Vantrel/log.txt");
    ChildProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VANTREL_BINARY), QStringList());
    const auto logText = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The wake-up attempts come after the check; the second "Not one" ends them.
    QTRY_VERIFY_WITH_TIMEOUT(logText().count("Not one") == 2, 15000);
    QVERIFY2(
        logText().contains("WRN Single instance: the instance check was skipped, this start runs on its own"),
        logText().constData());
    QCOMPARE(program.state(), QProcess::Running);
    program.stop(5000);
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kInstance) == 0)
        return runInstance(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SingleApplication.moc"
