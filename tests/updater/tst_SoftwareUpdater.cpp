// The updater against a local HTTPS service: the version check and its answers, the download with
// the installer's signature checked as soon as it is complete, and the start of a verified
// installer, which checks the file once more.
#include "support/InstallerKinds.h"
#include "support/LogLines.h"
#include "support/MarkerInstaller.h"
#include "support/ServiceReply.h"
#include "support/SignedInstaller.h"
#include "support/TestHttpsServer.h"

#include "api/NetworkManager.h"
#include "updater/SoftwareUpdater.h"
#include "updater/UpdateInstaller.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

using Kind = InstallerKinds::Kind;
const QString kInstallerPath = QStringLiteral("/files/vantrel_update.run");

// The path is looked at with lstat(), so a symbolic link would give its own mode and not that of
// the file behind it. A path that cannot be read, an empty one included, gives -1, which equals no
// real mode and so fails the comparison it is used in.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A file that cannot be opened reads as an empty array, just like an empty file, so callers need
// another check where the two must differ.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing cuts an existing file to nothing but leaves its mode as it is. A verified
// installer overwritten this way therefore stays at 0700, and its refusal cannot be owed to a lost
// execute bit. The bytes are on disk once the QFile is destroyed on return.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The service, the signing keys and the base folder are made once and shared by all tests, while
// init() and cleanup() run around each test function and each data row. What a test leaves in the
// shared members must therefore be reset in init() or by the test itself.
class TestSoftwareUpdater : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionToInt_data();
    void versionToInt();
    void checkAnswers_data();
    void checkAnswers();
    void failedRequestIsAVersionError();
    void answerWithoutLinkIsAVersionError();
    void oneAnswerPerCheck();
    void downloadedInstallers_data();
    void downloadedInstallers();
    void failedDownloadIsNoInstallFailure();
    void cancelledDownloadSaysNothing();
    void verifiedInstallerStartsWithItsArgument();
    void changedAfterItsCheckIsNotStarted_data();
    void changedAfterItsCheckIsNotStarted();

private:
    // The service must be running before this is asked for, since host and port are read from it
    // at each call.
    QString link() const { return QStringLiteral("https://%1%2").arg(api_.hostAndPort(), kInstallerPath); }
    // Markers lie in the base folder, outside the download folders, and stay there for the whole
    // run. Each installer that must be told apart needs a marker name of its own, or a marker left
    // by one test would count for another.
    QString marker(const QString& name) const { return dir_.filePath(name); }
    QByteArray installer(Kind kind, const QString& markerName);
    // A check that finds a newer version, so that the updater knows the link.
    bool offerNewer(SoftwareUpdater& updater);
    // Downloads with the updater; returns the signal that ended it: "complete", "install", "download".
    QString downloadAndWait(SoftwareUpdater& updater);
    QString downloadedFile() const;

    // Declared first and so destroyed last: the folder with the keys, markers and downloads
    // outlives the other members.
    QTemporaryDir dir_;
    TestHttpsServer api_;
    SignedInstaller pki_;
    std::unique_ptr<LogLines> log_;
    // Counts up and is not reset, so that no two tests or data rows share a download folder.
    int downloadFolders_ = 0;
};

// The service has to be started before its address and CA file can be put into the environment,
// and the environment is complete before the first updater is made. The service and the installer
// signatures have separate CA files. If a check fails here, Qt Test runs none of the tests.
void TestSoftwareUpdater::initTestCase()
{
    // downloadedFile() looks for folders that begin with this name and a dash, the form
    // QTemporaryDir uses by default.
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QVERIFY(dir_.isValid());
    QVERIFY2(api_.start(), qPrintable(api_.errorString()));
    qputenv("VANTREL_API_HOST", api_.hostAndPort().toUtf8());
    qputenv("VANTREL_CA_FILE", api_.caFile().toUtf8());
    QString error;
    QVERIFY2(pki_.generate(dir_.filePath(QStringLiteral("pki")), &error), qPrintable(error));
    qputenv("VANTREL_UPDATE_CA_FILE", pki_.rootCert().toUtf8());
    qputenv("VANTREL_UPDATE_PUBLISHER", SignedInstaller::publisher().toUtf8());
}

// The one download folder of the test under way (each test starts without any).
QString TestSoftwareUpdater::downloadedFile() const
{
    // QDir::tempPath() follows TMPDIR, which init() has pointed at an empty folder. No match, or
    // more than one, gives an empty path, for which modeOf() returns -1, so a stray second folder
    // fails the test instead of being picked by chance.
    const QStringList folders = QDir(QDir::tempPath()).entryList({ QStringLiteral("Vantrel-*") }, QDir::Dirs);
    return folders.size() == 1
        ? QDir::tempPath() + QLatin1Char('/') + folders.first() + QStringLiteral("/vantrel_update.run")
        : QString();
}

void TestSoftwareUpdater::init()
{
    // Downloads of each test in a temporary folder of their own.
    const QString downloads = dir_.filePath(QStringLiteral("downloads-%1").arg(++downloadFolders_));
    // The folder must exist before TMPDIR names it, as temporary folders are created inside it
    // without making their parents.
    QVERIFY(QDir().mkpath(downloads));
    qputenv("TMPDIR", QFile::encodeName(downloads));
    api_.clearReplies();
    api_.clearRequests();
    api_.setFault(TestHttpsServer::Fault::None);
    log_ = std::make_unique<LogLines>();
}

void TestSoftwareUpdater::cleanup()
{
    // Dropped here and not left to the assignment in init(), which would build the new object
    // before destroying the old one. Qt Test calls cleanup() after a failed test too, so two of
    // them never overlap.
    log_.reset();
}

// Makes a script that leaves its arguments at the marker, then signs or spoils it as the kind
// says. A failure gives an empty array and a warning with the reason.
QByteArray TestSoftwareUpdater::installer(Kind kind, const QString& markerName)
{
    QString error;
    const QByteArray bytes
        = InstallerKinds::make(pki_, MarkerInstaller::script(marker(markerName)), kind, &error);
    if (bytes.isEmpty())
        qWarning() << "cannot make the installer:" << error;
    return bytes;
}

// Version 3.7 counts as 307000 against 306009 for the program's own 3.6.9, so the answer is an
// offer. Afterwards the updater holds the version and the link that downloadUpdate() needs. The
// result is false if no offer comes within 20 seconds.
bool TestSoftwareUpdater::offerNewer(SoftwareUpdater& updater)
{
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                  ServiceReply::upgrade(QStringLiteral("3.7"), link()));
    QSignalSpy newUpdate(&updater, &SoftwareUpdater::newUpdate);
    updater.check();
    return newUpdate.wait(20000);
}

// The spies are in place before the download starts, so that even a signal sent from inside
// downloadUpdate() is counted. A timeout, or more than one signal by the end of the wait, gives a
// text that no test expects, so either one fails the caller's comparison.
QString TestSoftwareUpdater::downloadAndWait(SoftwareUpdater& updater)
{
    QSignalSpy complete(&updater, &SoftwareUpdater::downloadComplited);
    QSignalSpy install(&updater, &SoftwareUpdater::installFailed);
    QSignalSpy download(&updater, &SoftwareUpdater::downloadFailed);
    updater.downloadUpdate();
    if (!QTest::qWaitFor([&] { return complete.count() + install.count() + download.count() > 0; }, 20000))
        return QStringLiteral("none");
    if (complete.count() + install.count() + download.count() != 1)
        return QStringLiteral("none or several");
    return !complete.isEmpty()
        ? QStringLiteral("complete")
        : (!install.isEmpty() ? QStringLiteral("install") : QStringLiteral("download"));
}

// The value is first part * 100000 + second * 1000 + third: 3.6.9 gives 300000 + 6000 + 9 =
// 306009. Parts that are empty or not numbers count as 0.
void TestSoftwareUpdater::versionToInt_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("value");
    QTest::newRow("own") << "3.6.9" << qint64(306009);
    QTest::newRow("third part above 9") << "3.6.10" << qint64(306010);
    QTest::newRow("two parts") << "3.7" << qint64(307000);
    // Without a dot the number is returned as it is, so "4" is far below 306009 and is not taken
    // as newer than 3.6.9.
    QTest::newRow("one part, unscaled") << "4" << qint64(4);
    QTest::newRow("fourth part ignored") << "3.6.9.1" << qint64(306009);
    // Parts are not limited to their own digits: 3.100 gives 300000 + 100000, the same value as
    // 4.0.
    QTest::newRow("second part carries") << "3.100" << qint64(400000);
    QTest::newRow("third part carries") << "3.6.1000" << qint64(307000);
    QTest::newRow("empty part") << "3..9" << qint64(300009);
    QTest::newRow("not numbers") << "a.b.c" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // The sum is 216897995830647, far past 32 bits, so each product has to be formed in 64 bits.
    // The casts do the same for the expected value.
    QTest::newRow("largest parts, no overflow")
        << "2147483647.2147483647.2147483647"
        << qint64(2147483647) * 100000 + qint64(2147483647) * 1000 + qint64(2147483647);
}

void TestSoftwareUpdater::versionToInt()
{
    QFETCH(QString, version);
    QFETCH(qint64, value);
    QCOMPARE(SoftwareUpdater::versionToInt(version), value);
}

void TestSoftwareUpdater::checkAnswers_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("withLink");
    QTest::addColumn<QString>("outcome"); // "new", "none" or "error"
    QTest::newRow("newer third part") << "3.6.10" << true << "new";
    QTest::newRow("newer second part") << "3.7" << true << "new";
    QTest::newRow("newer first part") << "4.0" << true << "new";
    QTest::newRow("equal") << "3.6.9" << true << "none";
    QTest::newRow("equal with a fourth part") << "3.6.9.1" << true << "none";
    QTest::newRow("older") << "3.6.8" << true << "none";
    QTest::newRow("one part is not newer") << "4" << true << "none";
    QTest::newRow("newer without a link") << "3.7" << false << "error";
    QTest::newRow("no upgrade in the answer") << "" << false << "error";
}

void TestSoftwareUpdater::checkAnswers()
{
    QFETCH(QString, version);
    QFETCH(bool, withLink);
    QFETCH(QString, outcome);
    api_.setReply(QStringLiteral("/connect"), QStringLiteral("wizardsetup"),
                  ServiceReply::upgrade(version, withLink ? link() : QString()));
    SoftwareUpdater updater;
    QSignalSpy newUpdate(&updater, &SoftwareUpdater::newUpdate);
    QSignalSpy error(&updater, &SoftwareUpdater::versionError);
    QSignalSpy remote(&updater, &SoftwareUpdater::remoteVersion);
    // The API client's signal is awaited because it comes with every outcome in the table. The
    // wait ends only after that emission is over, so receivers connected directly have already run
    // when the counts are compared.
    QSignalSpy answer(NetworkManager::instance(), &NetworkManager::programUpdate);
    updater.check();
    QVERIFY(answer.wait(20000));

    QCOMPARE(api_.requests().size(), 1);
    QCOMPARE(api_.requests().first().value(QStringLiteral("act")), QStringLiteral("wizardsetup"));
    QCOMPARE(newUpdate.count(), outcome == QLatin1String("new") ? 1 : 0);
    QCOMPARE(error.count(), outcome == QLatin1String("error") ? 1 : 0);
    // A valid answer reports the remote version whether or not it is newer; only an error leaves
    // it out.
    QCOMPARE(remote.count(), outcome == QLatin1String("error") ? 0 : 1);
    if (outcome != QLatin1String("error"))
        QCOMPARE(remote.first().at(0).toString(), version);
    // The updater keeps a version only when it was offered as new; after an equal, older or faulty
    // answer it stays empty.
    QCOMPARE(updater.version(), outcome == QLatin1String("new") ? version : QString());
}

void TestSoftwareUpdater::failedRequestIsAVersionError()
{
    api_.setFault(TestHttpsServer::Fault::ServerError);
    SoftwareUpdater updater;
    QSignalSpy newUpdate(&updater, &SoftwareUpdater::newUpdate);
    QSignalSpy error(&updater, &SoftwareUpdater::versionError);
    QSignalSpy remote(&updater, &SoftwareUpdater::remoteVersion);
    updater.check();
    QVERIFY(error.wait(30000));
    QCOMPARE(error.count(), 1);
    QCOMPARE(newUpdate.count(), 0);
    QCOMPARE(remote.count(), 0);
}

// The updater's own rule, whatever the API client passes on: a success without a link is no offer.
void TestSoftwareUpdater::answerWithoutLinkIsAVersionError()
{
    SoftwareUpdater updater;
    QSignalSpy newUpdate(&updater, &SoftwareUpdater::newUpdate);
    QSignalSpy error(&updater, &SoftwareUpdater::versionError);
    QSignalSpy remote(&updater, &SoftwareUpdater::remoteVersion);
    // The service keeps its answer back, so the one emitted by hand below is the only one the
    // updater gets while its check is pending. The counts are compared without a wait, so the
    // updater has to react within the emission.
    api_.holdAnswers(QStringLiteral("/connect"));
    updater.check();
    emit NetworkManager::instance()->programUpdate(QStringLiteral("3.7"), QString(), true);
    QCOMPARE(error.count(), 1);
    QCOMPARE(newUpdate.count(), 0);
    QCOMPARE(remote.count(), 0);
    // The hold is taken back here because init() makes no such call for the tests that follow.
    api_.holdAnswers(QStringLiteral("/connect"), 0);
}

void TestSoftwareUpdater::oneAnswerPerCheck()
{
    SoftwareUpdater updater;
    QVERIFY(offerNewer(updater));
    // Made after the offer, so that the counts hold only what the two late answers cause. The API
    // client is shared, and an updater whose check has been answered must ignore a newer version
    // as well as a failure.
    QSignalSpy newUpdate(&updater, &SoftwareUpdater::newUpdate);
    QSignalSpy error(&updater, &SoftwareUpdater::versionError);
    emit NetworkManager::instance()->programUpdate(QStringLiteral("3.8"), link(), true);
    emit NetworkManager::instance()->programUpdate(QString(), QString(), false);
    QCOMPARE(newUpdate.count(), 0);
    QCOMPARE(error.count(), 0);
    QCOMPARE(updater.version(), QStringLiteral("3.7"));
}

void TestSoftwareUpdater::downloadedInstallers_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("verified");
    QTest::newRow("good") << Kind::Good << true;
    QTest::newRow("unsigned") << Kind::Unsigned << false;
    QTest::newRow("tampered") << Kind::Tampered << false;
    QTest::newRow("other publisher") << Kind::OtherPublisher << false;
    QTest::newRow("untrusted root") << Kind::UntrustedRoot << false;
    QTest::newRow("expired signer") << Kind::ExpiredSigner << false;
    QTest::newRow("not code signing") << Kind::NotCodeSigning << false;
    QTest::newRow("truncated") << Kind::Truncated << false;
}

// The check runs as the download completes: only a verified installer is reported complete and made
// executable; the updater itself starts nothing.
void TestSoftwareUpdater::downloadedInstallers()
{
    QFETCH(Kind, kind);
    QFETCH(bool, verified);
    // The marker name comes from the data row, such as "ran-other-publisher", so a marker can only
    // have been left by the installer of that row.
    const QString name = QStringLiteral("ran-%1")
                             .arg(QString::fromLatin1(QTest::currentDataTag()))
                             .replace(QLatin1Char(' '), QLatin1Char('-'));
    const QByteArray bytes = installer(kind, name);
    QVERIFY(!bytes.isEmpty());
    api_.setAnswer(kInstallerPath, TestHttpsServer::Answer::file(bytes));
    SoftwareUpdater updater;
    QVERIFY(offerNewer(updater));
    // downloadAndWait() keeps its own spies to itself; this one is needed for the path that the
    // signal carries.
    QSignalSpy complete(&updater, &SoftwareUpdater::downloadComplited);
    QSignalSpy progress(&updater, &SoftwareUpdater::progressDownload);
    QCOMPARE(downloadAndWait(updater), verified ? QStringLiteral("complete") : QStringLiteral("install"));
    // Progress is a share from 0 to 1 and reaches 1 for refused installers too, because the
    // signature is checked after the last byte has arrived.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toFloat(), 1.0f);

    const UpdateInstaller found = updater.verifiedInstaller();
    QCOMPARE(found.isNull(), !verified);
    // A refusal writes the same line as a failed start, though nothing was run: the marker below
    // stays without arguments.
    QCOMPARE(log_->count(QStringLiteral("Error: Failed to run update process.")), verified ? 0 : 1);
    QCOMPARE(log_->count(QStringLiteral("Execute install update")), 0);
    QVERIFY(MarkerInstaller::arguments(marker(name)).isEmpty());
    if (verified) {
        const QString path = complete.first().at(0).toString();
        QCOMPARE(found.path(), path);
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("vantrel_update.run"));
        QCOMPARE(modeOf(path), 0700);
        // The folder is closed to other users as well, so they cannot swap the file between its
        // check and its start.
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700);
    } else {
        // Refused and never executable, not even for root.
        QCOMPARE(readFile(downloadedFile()), bytes);
        QCOMPARE(modeOf(downloadedFile()), 0600);
    }
}

void TestSoftwareUpdater::failedDownloadIsNoInstallFailure()
{
    // Other tests set an installer at this path; with it removed the service has no file to give.
    api_.removeAnswer(kInstallerPath);
    SoftwareUpdater updater;
    QVERIFY(offerNewer(updater));
    // The main window drops the download from inside the report, as its warning follows.
    connect(&updater, &SoftwareUpdater::downloadFailed, &updater, &SoftwareUpdater::cancelDownloadUpdate);
    // Slots run in the order they were connected, so the cancel above runs before the spies inside
    // the helper record the signal. The result must still be one "download": cancelling from
    // within the report may not add a second signal.
    QCOMPARE(downloadAndWait(updater), QStringLiteral("download"));
    QVERIFY(updater.verifiedInstaller().isNull());
    QCOMPARE(log_->count(QStringLiteral("Execute install update")), 0);
}

void TestSoftwareUpdater::cancelledDownloadSaysNothing()
{
    // Enough to pass the file's write buffer before the server stops sending.
    TestHttpsServer::Answer stalled = TestHttpsServer::Answer::file(QByteArray(256 * 1024, 'x'));
    // Half of the 256 KiB is sent and the connection is then left open, so the download neither
    // completes nor fails by itself and is still running when it is cancelled.
    stalled.cutAt = 128 * 1024;
    stalled.closeAtCut = false;
    api_.setAnswer(kInstallerPath, stalled);
    SoftwareUpdater updater;
    QVERIFY(offerNewer(updater));
    QSignalSpy complete(&updater, &SoftwareUpdater::downloadComplited);
    QSignalSpy install(&updater, &SoftwareUpdater::installFailed);
    QSignalSpy download(&updater, &SoftwareUpdater::downloadFailed);
    updater.downloadUpdate();
    // Asked for right after the call, so the download folder must already exist when
    // downloadUpdate() returns.
    const QString path = downloadedFile();
    // Waiting for the first bytes on disk also gives the prefix comparison below its meaning, as
    // every array starts with an empty one.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0, 20000);
    updater.cancelDownloadUpdate();
    QCOMPARE(complete.count() + install.count() + download.count(), 0);
    QVERIFY(updater.verifiedInstaller().isNull());
    // What arrived stays; it was never made executable.
    QVERIFY(stalled.body.startsWith(readFile(path)));
    QCOMPARE(modeOf(path), 0600);
}

void TestSoftwareUpdater::verifiedInstallerStartsWithItsArgument()
{
    api_.setAnswer(kInstallerPath,
                   TestHttpsServer::Answer::file(installer(Kind::Good, QStringLiteral("ran-start"))));
    SoftwareUpdater updater;
    QVERIFY(offerNewer(updater));
    QCOMPARE(downloadAndWait(updater), QStringLiteral("complete"));
    QVERIFY(updater.verifiedInstaller().start());
    // The installer runs as a process of its own and may write its marker after start() has
    // returned, so the marker is polled.
    QTRY_COMPARE_WITH_TIMEOUT(MarkerInstaller::arguments(marker(QStringLiteral("ran-start"))),
                              QStringList { QStringLiteral("/VERYSILENT") }, 20000);
    QCOMPARE(log_->count(QStringLiteral("Execute install update")), 1);
    QCOMPARE(log_->count(QStringLiteral("Error: Failed to run update process.")), 0);
}

void TestSoftwareUpdater::changedAfterItsCheckIsNotStarted_data()
{
    QTest::addColumn<Kind>("replacement");
    // Signed as well, by the same publisher, but not the file that was checked.
    QTest::newRow("another signed installer") << Kind::Good;
    QTest::newRow("tampered") << Kind::Tampered;
    QTest::newRow("unsigned") << Kind::Unsigned;
}

void TestSoftwareUpdater::changedAfterItsCheckIsNotStarted()
{
    QFETCH(Kind, replacement);
    const QString name = QStringLiteral("ran-replaced-%1").arg(int(replacement));
    api_.setAnswer(kInstallerPath, TestHttpsServer::Answer::file(installer(Kind::Good, name)));
    SoftwareUpdater updater;
    QVERIFY(offerNewer(updater));
    QCOMPARE(downloadAndWait(updater), QStringLiteral("complete"));
    // Taken before the file is replaced: the object still has the same path, but the content there
    // is no longer what was checked.
    const UpdateInstaller verified = updater.verifiedInstaller();
    QVERIFY(writeFile(verified.path(), installer(replacement, name + QStringLiteral("-other"))));
    // Refused before anything is started.
    QVERIFY(!verified.start());
    QCOMPARE(log_->count(QStringLiteral("Error: Failed to run update process.")), 1);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestSoftwareUpdater)
#include "tst_SoftwareUpdater.moc"
