// The private runtime folder and the session folders in it: where they are, which planted folders
// are refused, and which session folders a new start removes. Session folders of other processes
// come from this program run again as a child that only opens its session folder.

#include "support/ChildProcess.h"

#include "platform/RuntimeFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As first argument it turns this program into the child.
const char kHoldSession[] = "--hold-session";
const uid_t kNobody = 65534;

// Uses lstat, so a link is described itself and not its target. If the path cannot be read the
// structure stays zeroed, and a check for mode 0700 then fails.
struct stat statOf(const QString& path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The mask drops the file type and keeps the permission and special bits: 040700 for a folder
// becomes 0700.
int modeOf(const QString& path)
{
    return statOf(path).st_mode & 07777;
}

// The child: opens its session folder, tells its path and keeps it until its input closes.
int holdSession(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = RuntimeFolder::sessionFolder();
    std::printf("%s\n", QFile::encodeName(folder).constData());
    // Standard output is a pipe here and therefore fully buffered; without the flush the parent
    // would wait for a line that stays in the child.
    std::fflush(stdout);
    // Also ends when the parent dies, since that closes the pipe.
    while (std::fgetc(stdin) != EOF) { }
    return 0;
}

// Runs the child and waits for its session folder.
class SessionHolder
{
public:
    // Returns true only once the child has reported a folder, so that folder exists when the test
    // goes on. An empty line means the child got none and counts as failure.
    bool start()
    {
        process_.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kHoldSession) });
        const QDeadlineTimer deadline(15000);
        // Data may arrive in pieces, so it loops until a whole line is there; all the waits share
        // one 15 s deadline.
        while (!process_.canReadLine()) {
            if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime())))
                return false;
        }
        folder_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return !folder_.isEmpty();
    }
    QString folder() const { return folder_; }
    // The child gets no chance to clean up, so its session folder is left for removeStaleSessions
    // to find.
    bool killHard()
    {
        process_.kill();
        return process_.waitForFinished(10000);
    }
    // Closing the child's input ends its read loop, and it returns through main, which lets its
    // normal cleanup run.
    bool endNormally()
    {
        process_.closeWriteChannel();
        return process_.waitForFinished(10000) && process_.exitCode() == 0;
    }
    // Runs too when a failed check leaves the test early, while the child is still waiting for
    // input.
    ~SessionHolder() { process_.stop(5000); }

private:
    ChildProcess process_;
    QString folder_;
};

} // namespace

// The tests steer RuntimeFolder through XDG_RUNTIME_DIR and TMPDIR, which belong to the whole
// process. init saves both and makes a fresh temporary folder before each test and each data row;
// cleanup puts the variables back.
class TestRuntimeFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void privateFolderInRuntimeFolder();
    void linkInRuntimePathIsResolved();
    void fallbackWithoutRuntimeFolder_data();
    void fallbackWithoutRuntimeFolder();
    void openPrivateFolderIsRefused();
    void sessionFolder();
    void staleSessionsRemoved();

private:
    // Kept out of the slots so that QTest does not run it as a test of its own.
    void withoutRuntimeFolder();

    QByteArray runtime_;
    QByteArray temp_;
    std::unique_ptr<QTemporaryDir> dirHolder_;
    // Borrowed from dirHolder_ and valid until the next init replaces the holder.
    QTemporaryDir* dir_ = nullptr;
};

void TestRuntimeFolder::init()
{
    runtime_ = qgetenv("XDG_RUNTIME_DIR");
    temp_ = qgetenv("TMPDIR");
    // The tests need a runtime folder from their surroundings; without one there is no path to
    // compare with.
    QVERIFY(!runtime_.isEmpty());
    dirHolder_ = std::make_unique<QTemporaryDir>();
    dir_ = dirHolder_.get();
    QVERIFY(dir_->isValid());
}

// QTest calls this after failed and skipped tests too, so a redirected variable does not reach the
// next one.
void TestRuntimeFolder::cleanup()
{
    qputenv("XDG_RUNTIME_DIR", runtime_);
    qputenv("TMPDIR", temp_);
}

void TestRuntimeFolder::privateFolderInRuntimeFolder()
{
    const QString folder = RuntimeFolder::privateFolder();
    // The expected path is canonical because privateFolder resolves links in the runtime path.
    QCOMPARE(folder,
             QFileInfo(QString::fromLocal8Bit(runtime_)).canonicalFilePath() + QStringLiteral("/vantrel"));
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(statOf(folder).st_uid, ::geteuid());
    // The second call meets the folder the first one left and must accept it under the same path.
    QCOMPARE(RuntimeFolder::privateFolder(), folder);
}

void TestRuntimeFolder::linkInRuntimePathIsResolved()
{
    // The runtime folder itself is a real folder, but the way to it goes through a link.
    const QString real = dir_->path() + QStringLiteral("/real");
    const QString link = dir_->path() + QStringLiteral("/link");
    QVERIFY(QDir().mkpath(real + QStringLiteral("/runtime")));
    // mkpath leaves the mode to the umask, while Qt expects a runtime folder to be open to its
    // owner only.
    QVERIFY(QFile::setPermissions(real + QStringLiteral("/runtime"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::link(real, link));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link + QStringLiteral("/runtime")));
    const QString folder = RuntimeFolder::privateFolder();
    // The variable says link/runtime, but the answer must say real/runtime/vantrel.
    QCOMPARE(folder, QFileInfo(real).canonicalFilePath() + QStringLiteral("/runtime/vantrel"));
    QCOMPARE(QFileInfo(folder).canonicalFilePath(), folder);
}

// Qt gives no runtime folder when neither XDG_RUNTIME_DIR nor its own fallback in the temporary
// folder is usable: both are files here.
void TestRuntimeFolder::withoutRuntimeFolder()
{
    const QString notAFolder = dir_->path() + QStringLiteral("/not-a-folder");
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user);
    // Qt's own fallback is named "runtime-" plus the user name; a file of that name keeps Qt from
    // making the folder.
    QFile qtFallback(dir_->path() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name));
    QVERIFY(qtFallback.open(QIODevice::WriteOnly));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(notAFolder));
    qputenv("TMPDIR", QFile::encodeName(dir_->path()));
    // Confirms the setup itself: if Qt still offered a folder, the caller would test the ordinary
    // path and not the fallback.
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty());
}

void TestRuntimeFolder::fallbackWithoutRuntimeFolder_data()
{
    // The text is an owner, a space and an octal mode, or one of the words "link" and "file"; an
    // empty string plants nothing.
    QTest::addColumn<QString>("planted"); // what is at the fallback path beforehand
    QTest::addColumn<bool>("accepted");
    QTest::newRow("nothing: made for us") << QString() << true;
    QTest::newRow("our private folder") << QStringLiteral("own 0700") << true;
    QTest::newRow("open to others") << QStringLiteral("own 0777") << false;
    QTest::newRow("open to the group") << QStringLiteral("own 0750") << false;
    // One read bit for others is enough for a refusal, even with nothing granted to the group.
    QTest::newRow("readable by others") << QStringLiteral("own 0704") << false;
    QTest::newRow("another user's folder") << QStringLiteral("nobody 0700") << false;
    QTest::newRow("link to our private folder") << QStringLiteral("link") << false;
    QTest::newRow("a file") << QStringLiteral("file") << false;
}

void TestRuntimeFolder::fallbackWithoutRuntimeFolder()
{
    QFETCH(QString, planted);
    QFETCH(bool, accepted);
    // The name carries the user id, so users who share a temporary folder get different paths: id
    // 1000 gives "vantrel-1000".
    const QString fallback = QFileInfo(dir_->path()).canonicalFilePath() + QStringLiteral("/vantrel-")
        + QString::number(::geteuid());
    QDir(fallback).removeRecursively();
    QFile::remove(fallback);
    if (planted.startsWith(QLatin1String("own")) || planted.startsWith(QLatin1String("nobody"))) {
        QVERIFY(QDir().mkdir(fallback));
        // The last four characters are read as octal, so "own 0750" gives mode 0750. chmod sets it
        // exactly, where mkdir alone would be subject to the umask.
        QCOMPARE(::chmod(QFile::encodeName(fallback).constData(), planted.rightRef(4).toUInt(nullptr, 8)), 0);
        if (planted.startsWith(QLatin1String("nobody"))) {
            if (::geteuid() != 0)
                QSKIP("needs root to plant another user's folder");
            QCOMPARE(::chown(QFile::encodeName(fallback).constData(), kNobody, kNobody), 0);
        }
    } else if (planted == QLatin1String("link")) {
        // The target is ours and has mode 0700, so the link itself is the only ground for refusing
        // it.
        const QString target = dir_->path() + QStringLiteral("/ours");
        QVERIFY(QDir().mkdir(target));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::link(target, fallback));
    } else if (planted == QLatin1String("file")) {
        QFile file(fallback);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    withoutRuntimeFolder();
    // A failed QVERIFY in the helper returns from the helper only, so the failure has to be looked
    // up here.
    if (QTest::currentTestFailed())
        return;
    if (!accepted) {
        // Must be announced before the call. QTest also fails the test if an announced message
        // never comes, so both warnings are required of a refusal.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Runtime folder: refused")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no private runtime folder")));
    }
    const QString folder = RuntimeFolder::privateFolder();
    if (!accepted) {
        QVERIFY(folder.isEmpty());
        // Nothing of ours went into it.
        QVERIFY(!QFileInfo::exists(fallback + QStringLiteral("/vantrel")));
        return;
    }
    QCOMPARE(folder, fallback + QStringLiteral("/vantrel"));
    // Both levels must be private: the fallback folder and the one inside it. In the row with
    // nothing planted, both were made by the call.
    QCOMPARE(modeOf(fallback), 0700);
    QCOMPARE(modeOf(folder), 0700);
}

void TestRuntimeFolder::openPrivateFolderIsRefused()
{
    const QString runtime = dir_->path() + QStringLiteral("/runtime");
    QVERIFY(QDir().mkpath(runtime + QStringLiteral("/vantrel")));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Only the inner folder is open to others. The runtime folder around it has mode 0700, and
    // that does not excuse it.
    QCOMPARE(::chmod(QFile::encodeName(runtime + QStringLiteral("/vantrel")).constData(), 0755), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Runtime folder: refused .*open to others")));
    QVERIFY(RuntimeFolder::privateFolder().isEmpty());
}

void TestRuntimeFolder::sessionFolder()
{
    const QString folder = RuntimeFolder::sessionFolder();
    // The process id in the name gives every running process its own folder: process 1234 gets
    // "session-1234".
    QCOMPARE(folder,
             RuntimeFolder::privateFolder() + QStringLiteral("/session-")
                 + QString::number(QCoreApplication::applicationPid()));
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(QFileInfo(folder).canonicalFilePath(), folder);
    QCOMPARE(RuntimeFolder::sessionFolder(), folder);
    // Removed from under the process: made again.
    QVERIFY(QDir(folder).removeRecursively());
    // The lock file went with the folder, so QLockFile complains when the old lock is given up
    // before the folder is made again.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Could not remove our own lock file")));
    QCOMPARE(RuntimeFolder::sessionFolder(), folder);
    QVERIFY(RuntimeFolder::isPrivateFolder(folder));
    // Our own session is never stale.
    QCOMPARE(RuntimeFolder::removeStaleSessions(), 0);
    QVERIFY(QFileInfo::exists(folder));
}

void TestRuntimeFolder::staleSessionsRemoved()
{
    // Opened first, so that this process has a live session of its own among the folders the
    // cleanup looks at.
    const QString own = RuntimeFolder::sessionFolder();
    SessionHolder killed;
    SessionHolder alive;
    SessionHolder ending;
    QVERIFY(killed.start());
    QVERIFY(alive.start());
    QVERIFY(ending.start());
    // The child works in the same private folder as this process; otherwise removeStaleSessions
    // would never see its session.
    QCOMPARE(QFileInfo(killed.folder()).path(), RuntimeFolder::privateFolder());
    QVERIFY(QFileInfo(alive.folder()).isDir());
    QVERIFY(killed.folder() != alive.folder());

    // A process that ends normally takes its folder along; a killed one leaves it behind.
    QVERIFY(ending.endNormally());
    QVERIFY(!QFileInfo::exists(ending.folder()));
    QVERIFY(killed.killHard());
    QVERIFY(QFileInfo(killed.folder()).isDir());
    // With a file inside, the folder can only be removed together with its contents.
    QFile secret(killed.folder() + QStringLiteral("/left-behind.conf"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.close();
    // A folder of a process that ended before it could lock it, and one that is not a session.
    const QString unlocked = RuntimeFolder::privateFolder() + QStringLiteral("/session-999999999");
    const QString other = RuntimeFolder::privateFolder() + QStringLiteral("/other");
    QCOMPARE(::mkdir(QFile::encodeName(unlocked).constData(), 0700), 0);
    QCOMPARE(::mkdir(QFile::encodeName(other).constData(), 0700), 0);

    // The two are the killed child's folder and the unlocked one. The ended child took its own
    // along, the living child and this process still hold theirs, and "other" lacks the session
    // name.
    QCOMPARE(RuntimeFolder::removeStaleSessions(), 2);
    QVERIFY(!QFileInfo::exists(killed.folder()));
    QVERIFY(!QFileInfo::exists(unlocked));
    QVERIFY(QFileInfo(alive.folder()).isDir());
    QVERIFY(QFileInfo(own).isDir());
    QVERIFY(QFileInfo(other).isDir());
    QVERIFY(alive.endNormally());
}

// Written out in place of the QTest macro because the child mode must branch off before QTest
// reads the arguments, which would reject the unknown option.
int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kHoldSession) == 0)
        return holdSession(argc, argv);
    QCoreApplication app(argc, argv);
    TestRuntimeFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RuntimeFolder.moc"
