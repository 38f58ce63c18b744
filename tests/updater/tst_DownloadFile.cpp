// The installer download against a local HTTPS server: what counts as a complete download, what is
// written to the file, the progress it reports, its private folder, and a transfer given up midway.
#include "support/TestHttpsServer.h"

#include "updater/DownloadFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

using Answer = TestHttpsServer::Answer;

// Fills the array as 32-bit words, so size must be a multiple of 4: size / 4 rounds down, and any
// last odd bytes would stay uninitialized. The payload's 307200 bytes make 76800 words.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Gives an empty array both for a file that cannot be opened and for an empty one. A test that
// must tell them apart has to check that the file exists first, as answers() does.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat() does not follow a symbolic link, so a link put in place of the file would show its own
// mode. The mask 07777 drops the file type and keeps the permission, setuid, setgid and sticky
// bits; the -1 of a failed call can never equal a mode.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QList<float> fractions(const QSignalSpy& spy)
{
    QList<float> values;
    for (const QList<QVariant>& call : spy)
        values << call.at(0).toFloat();
    return values;
}

} // namespace

// The tests share one server and one payload. Qt Test runs init() before each test function and
// each data row, so a fault or a changed answer for /files/installer set by one row does not reach
// the next. Each test makes its own DownloadFile and attaches its spies before starting it.
class TestDownloadFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void answers_data();
    void answers();
    void redirectChain_data();
    void redirectChain();
    void progressFollowsTheKnownTotal();
    void folderAndFileAreTheUsersAlone();
    void unusableTemporaryFolder();
    void deletedMidTransferKeepsThePartAndSaysNothing();

private:
    // The path must begin with a slash, as nothing is put between it and the port. Both values go
    // into one arg() call, so a percent sign in the first is not taken for a place marker by the
    // second.
    QString url(const QString& path) const
    {
        return QStringLiteral("https://%1%2").arg(server_.hostAndPort(), path);
    }
    // Runs one download to its end; the spy holds its report.
    void download(DownloadFile& file, QSignalSpy& finished);

    TestHttpsServer server_;
    // 307200 bytes. Random content makes a block that is lost, repeated or out of order show in a
    // plain comparison, which a uniform filling would hide.
    const QByteArray payload_ = randomBytes(300 * 1024);
};

// Runs once, before any data function. The application name must be set before a download starts,
// because folderAndFileAreTheUsersAlone() expects a folder whose name begins with "Vantrel-".
void TestDownloadFile::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QVERIFY2(server_.start(), qPrintable(server_.errorString()));
    qputenv("VANTREL_CA_FILE", server_.caFile().toUtf8());
}

void TestDownloadFile::init()
{
    server_.clearReplies();
    server_.setFault(TestHttpsServer::Fault::None);
    server_.setAnswer(QStringLiteral("/files/installer"), Answer::file(payload_));
}

// The spy must already watch this file's finished signal. A report can come during start() itself,
// so the count is looked at before waiting: wait() sees only new signals and would sit out its 20
// seconds. The second check catches a download that reports twice.
void TestDownloadFile::download(DownloadFile& file, QSignalSpy& finished)
{
    file.start(QStringLiteral("vantrel_update.run"));
    QVERIFY(finished.count() == 1 || finished.wait(20000));
    QCOMPARE(finished.count(), 1);
}

// The written column is what the file must hold afterwards, also for a failure: empty where
// nothing may be stored, the first half of the payload for the cut transfer.
void TestDownloadFile::answers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<TestHttpsServer::Fault>("fault");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QByteArray>("written");

    const QByteArray none;
    const auto fault = TestHttpsServer::Fault::None;
    Answer unannounced = Answer::file(payload_);
    unannounced.announceLength = false;
    Answer notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    notFound.body = "<html>no such file</html>";
    // The copy keeps the HTML body too, so this row also shows that an error page does not end up
    // in the file.
    Answer serverError = notFound;
    serverError.status = 500;
    serverError.reason = "Internal Server Error";
    Answer noContent;
    noContent.status = 204;
    noContent.reason = "No Content";
    Answer movedNowhere = Answer::redirect(302, QByteArray());
    Answer cut = Answer::file(payload_);
    // 153600 of the 307200 bytes are sent before the connection closes.
    cut.cutAt = payload_.size() / 2;
    // The port is known only once the server runs. This works because Qt Test calls initTestCase()
    // before the data functions.
    const QByteArray here = server_.hostAndPort().toLatin1();

    QTest::newRow("whole file") << "/files/installer" << Answer::file(payload_) << fault << true << payload_;
    QTest::newRow("no length given") << "/files/installer" << unannounced << fault << true << payload_;
    QTest::newRow("https to https redirect followed")
        << "/moved" << Answer::redirect(302, "https://" + here + "/files/installer") << fault << true
        << payload_;
    QTest::newRow("permanent redirect followed")
        << "/moved" << Answer::redirect(301, "https://" + here + "/files/installer") << fault << true
        << payload_;
    QTest::newRow("redirect to http refused")
        << "/moved" << Answer::redirect(302, "http://" + here + "/files/installer") << fault << false << none;
    QTest::newRow("redirect without a target") << "/moved" << movedNowhere << fault << false << none;
    // The path redirects to itself, so only a limit on the number of redirects can end this
    // download.
    QTest::newRow("endless redirects")
        << "/moved" << Answer::redirect(302, "https://" + here + "/moved") << fault << false << none;
    QTest::newRow("404 page not written") << "/gone" << notFound << fault << false << none;
    QTest::newRow("500 page not written") << "/broken" << serverError << fault << false << none;
    QTest::newRow("200 without a body") << "/empty" << Answer::file(QByteArray()) << fault << false << none;
    QTest::newRow("204") << "/empty" << noContent << fault << false << none;
    QTest::newRow("closed mid-transfer") << "/cut" << cut << fault << false << payload_.left(cut.cutAt);
    QTest::newRow("certificate of another CA")
        << "/files/installer" << Answer::file(payload_) << TestHttpsServer::Fault::UntrustedCertificate
        << false << none;
}

void TestDownloadFile::answers()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(TestHttpsServer::Fault, fault);
    QFETCH(bool, success);
    QFETCH(QByteArray, written);
    server_.setAnswer(path, answer);
    server_.setFault(fault, 1);
    DownloadFile file(url(path));
    QSignalSpy finished(&file, &DownloadFile::finished);
    download(file, finished);
    QCOMPARE(finished.first().at(0).toBool(), success);
    // The file must exist even after a refused or failed download. Without this check a missing
    // file would pass for an empty one, since readFile() gives the same result for both.
    QVERIFY(QFileInfo(file.fileName()).isFile());
    // A cut transfer may have written less than was sent before the close; never anything else.
    if (QByteArray(QTest::currentDataTag()) == "closed mid-transfer")
        QVERIFY(written.startsWith(readFile(file.fileName())));
    else
        QCOMPARE(readFile(file.fileName()), written);
}

// A chain of moves, each to the next hop, the last to the file: five are followed, a sixth is not.
void TestDownloadFile::redirectChain_data()
{
    // Five and six stand on either side of the limit, so a change of it by one in either direction
    // fails a row.
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("success");
    QTest::newRow("one") << 1 << true;
    QTest::newRow("five") << 5 << true;
    QTest::newRow("six") << 6 << false;
}

void TestDownloadFile::redirectChain()
{
    QFETCH(int, hops);
    QFETCH(bool, success);
    const QByteArray here = server_.hostAndPort().toLatin1();
    // With three hops, /hop1 leads to /hop2, /hop2 to /hop3 and /hop3 to /files/installer: as many
    // redirects as hops, then the file itself, which init() has set up.
    for (int hop = 1; hop <= hops; ++hop) {
        const QByteArray next
            = hop == hops ? QByteArray("/files/installer") : "/hop" + QByteArray::number(hop + 1);
        server_.setAnswer(QStringLiteral("/hop%1").arg(hop), Answer::redirect(302, "https://" + here + next));
    }
    DownloadFile file(url(QStringLiteral("/hop1")));
    QSignalSpy finished(&file, &DownloadFile::finished);
    download(file, finished);
    QCOMPARE(finished.first().at(0).toBool(), success);
    QCOMPARE(readFile(file.fileName()), success ? payload_ : QByteArray());
}

void TestDownloadFile::progressFollowsTheKnownTotal()
{
    DownloadFile file(url(QStringLiteral("/files/installer")));
    QSignalSpy finished(&file, &DownloadFile::finished);
    QSignalSpy progress(&file, &DownloadFile::progress);
    download(file, finished);
    QVERIFY(finished.first().at(0).toBool());
    const QList<float> values = fractions(progress);
    QVERIFY(!values.isEmpty());
    // Equal neighbours are allowed, a step back is not. The index test comes first because the
    // first value has none before it.
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY2(values.at(i) >= 0.0f && values.at(i) <= 1.0f, qPrintable(QString::number(values.at(i))));
        QVERIFY(i == 0 || values.at(i) >= values.at(i - 1));
    }
    QCOMPARE(values.last(), 1.0f);

    // Without a total there is nothing to report, whatever arrives.
    Answer unannounced = Answer::file(payload_);
    unannounced.announceLength = false;
    server_.setAnswer(QStringLiteral("/unannounced"), unannounced);
    DownloadFile other(url(QStringLiteral("/unannounced")));
    QSignalSpy otherFinished(&other, &DownloadFile::finished);
    QSignalSpy otherProgress(&other, &DownloadFile::progress);
    download(other, otherFinished);
    QVERIFY(otherFinished.first().at(0).toBool());
    QCOMPARE(otherProgress.count(), 0);
}

void TestDownloadFile::folderAndFileAreTheUsersAlone()
{
    // Held by pointer so that the test can destroy the download while it still knows the path.
    auto file = std::make_unique<DownloadFile>(url(QStringLiteral("/files/installer")));
    QSignalSpy finished(file.get(), &DownloadFile::finished);
    download(*file, finished);
    const QFileInfo info(file->fileName());
    QCOMPARE(info.fileName(), QStringLiteral("vantrel_update.run"));
    QVERIFY(info.absolutePath().startsWith(QDir::tempPath() + QStringLiteral("/Vantrel-")));
    // Octal modes: the folder gives its owner full access and others none, and the file adds no
    // execute permission.
    QCOMPARE(modeOf(info.absolutePath()), 0700);
    // Not a program yet: only a verified installer is made executable.
    QCOMPARE(modeOf(info.absoluteFilePath()), 0600);
    // The folder and the file outlive the download: the installer runs after the client ended.
    const QString path = info.absoluteFilePath();
    // The destructor must leave the folder alone. The test therefore removes it itself, and only
    // after reading the file back.
    file.reset();
    QCOMPARE(readFile(path), payload_);
    QVERIFY(QDir(QFileInfo(path).absolutePath()).removeRecursively());
}

void TestDownloadFile::unusableTemporaryFolder()
{
    const QByteArray saved = qgetenv("TMPDIR");
    // A file where the temporary folder should be: nothing can be made inside it.
    QTemporaryFile notAFolder;
    // open() creates the file and gives it a name. It has to come before TMPDIR changes, as the
    // file itself is made in the usual temporary folder.
    QVERIFY(notAFolder.open());
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    DownloadFile file(url(QStringLiteral("/files/installer")));
    QSignalSpy finished(&file, &DownloadFile::finished);
    const int requests = server_.requests().size();
    file.start(QStringLiteral("vantrel_update.run"));
    // Put back before the checks: a failing check returns from the function at once and would
    // leave the bad folder to the tests that follow.
    qputenv("TMPDIR", saved);
    // Said during start() itself, and nothing is asked of the server.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QCOMPARE(server_.requests().size(), requests);
}

void TestDownloadFile::deletedMidTransferKeepsThePartAndSaysNothing()
{
    Answer stalled = Answer::file(payload_);
    // The server sends 65536 bytes and then keeps the connection open. The transfer can neither
    // complete nor fail, so it is still running when the object is deleted.
    stalled.cutAt = 64 * 1024;
    stalled.closeAtCut = false;
    server_.setAnswer(QStringLiteral("/stalled"), stalled);
    auto file = std::make_unique<DownloadFile>(url(QStringLiteral("/stalled")));
    QSignalSpy finished(file.get(), &DownloadFile::finished);
    file->start(QStringLiteral("vantrel_update.run"));
    const QString path = file->fileName();
    // Waits until some bytes are on disk, or there would be no part to keep. A new QFileInfo is
    // made at each look because one object may cache the size.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0, 20000);
    file.reset();
    // The spy outlives the download, so a report sent from its destructor would be counted here.
    QCOMPARE(finished.count(), 0);
    const QByteArray part = readFile(path);
    QVERIFY(!part.isEmpty());
    // The part may be shorter than what the server sent, but it must be an exact beginning of the
    // payload.
    QVERIFY(part.size() <= stalled.cutAt);
    QVERIFY(payload_.startsWith(part));
}

QTEST_MAIN(TestDownloadFile)
#include "tst_DownloadFile.moc"
