#include "platform/HelperChannel.h"
#include "support/HelperProcess.h"
#include "vpn/HelperReply.h"
#include "vpn/HelperRequest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray goodConfig
    = "client\r\n"
      "dev null\r\n"
      "proto udp\r\n"
      "remote 127.0.0.1 1194\r\n"
      "ignore-unknown-option block-outside-dns register-dns\r\n"
      "script-security 1\r\n"
      "auth-user-pass\r\n"
      "# up /tmp/evil is only a comment\r\n"
      "<ca>\r\n-----BEGIN CERTIFICATE-----\r\nup /tmp/evil\r\n-----END CERTIFICATE-----\r\n</ca>\r\n"
      "<key>\r\nKEY\r\n</key>\r\n";

// The reply to one request, or -1 when the exchange failed.
int send(const QByteArray& record)
{
    QByteArray reply;
    if (HelperChannel::exchange(record, &reply) != HelperChannel::Result::Ok)
        return -1;
    return HelperReply::decode(reply)->result;
}

QString launchLine(const QString& config, int port, const QString& passwordFile)
{
    return QStringLiteral("/opt/vantrel/openvpn/openvpn --config \"%1\" --management 127.0.0.1 %2 \"%3\" "
                          "--management-query-passwords")
        .arg(QDir::toNativeSeparators(config))
        .arg(port)
        .arg(passwordFile);
}

int start(const QString& config, const QString& passwordFile, int port = 41234)
{
    return send(HelperRequest::startProgram(launchLine(config, port, passwordFile), false));
}

bool writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

uid_t nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

bool processGone(qint64 pid)
{
    // A zombie still has its /proc entry: gone means reaped.
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Connects to the helper's socket, hands the connection to a child process and ends at once; the
// child sends the record only once this process has gone. The helper then serves a connection whose
// client process (the one SO_PEERCRED names) no longer exists.
int sendFromOrphan(const QByteArray& record)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = qgetenv("VANTREL_HELPER_SOCKET");
    std::memcpy(address.sun_path, path.constData(), qMin<size_t>(path.size(), sizeof(address.sun_path) - 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return 5;
    const pid_t parent = ::getpid();
    if (::fork() != 0)
        ::_exit(0);
    ::alarm(30); // never outlives a test that went wrong
    const int parentFd = int(::syscall(SYS_pidfd_open, parent, 0));
    if (parentFd >= 0) {
        pollfd p { parentFd, POLLIN, 0 };
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) { }
    }
    char reply[5];
    const bool sent = ::send(fd, record.constData(), record.size(), MSG_NOSIGNAL) == record.size();
    ::_exit(sent && ::recv(fd, reply, sizeof(reply), MSG_WAITALL) == 5 ? 0 : 1);
}

// This program also acts as a separate client process ("peer"), so a test can have the helper serve
// another process, of another user, or one that dies:
//   tst_HelperProgram --peer FOLDER SOCKET UID GID MODE COMMAND [CONFIG PORT PASSWORDFILE]
// It enters FOLDER, drops to UID/GID (when not root's) and sends one request to SOCKET (relative to
// FOLDER, so no folder above it needs to be open to that user). MODE "exit": prints "reply <result
// byte>" and ends; "hold": the same, then stays until its standard input closes or it is killed;
// "orphan": see sendFromOrphan.
int runPeer(const QStringList& a)
{
    if (a.size() != 8 && a.size() != 11)
        return 2;
    if (::chdir(QFile::encodeName(a.at(2)).constData()) != 0)
        return 3;
    const uid_t uid = a.at(4).toUInt();
    const gid_t gid = a.at(5).toUInt();
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
        return 4;
    qputenv("VANTREL_HELPER_SOCKET", QFile::encodeName(a.at(3)));
    const QString mode = a.at(6);
    const auto command = static_cast<HelperRequest::Command>(a.at(7).toUInt());
    const QByteArray record = command == HelperRequest::StartProgram
        ? HelperRequest::startProgram(launchLine(a.at(8), a.at(9).toInt(), a.at(10)), false)
        : HelperRequest::bare(command);
    if (mode == QLatin1String("orphan"))
        return sendFromOrphan(record);
    std::printf("reply %d\n", send(record));
    std::fflush(stdout);
    if (mode == QLatin1String("hold")) {
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) { }
    }
    return 0;
}

} // namespace

class TestHelperProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir files_ { QDir(QDir::tempPath()).filePath(QStringLiteral("standin-XXXXXX")) };
    QString openvpn_; // a stand-in for OpenVPN that records its arguments and waits
    QString stubbornOpenvpn_; // the same, but it ignores SIGTERM
    QString config_;
    QString password_;

    QString file(const QString& name) const { return QDir(files_.path()).filePath(name); }

    // The arguments the stand-in OpenVPN with this pid was given.
    QStringList argumentsOf(qint64 pid) const
    {
        QFile args(file(QStringLiteral("args-%1").arg(pid)));
        if (!args.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static qint64 lastStartedPid(const HelperProcess& helper)
    {
        const QStringList started = helper.journal(QStringLiteral("openvpn-started"));
        return started.isEmpty()
            ? 0
            : HelperProcess::fields(started.last()).value(QStringLiteral("pid")).toLongLong();
    }

    static QMap<QString, QString> lastRequest(const HelperProcess& helper)
    {
        const QStringList requests = helper.journal(QStringLiteral("request"));
        return requests.isEmpty() ? QMap<QString, QString>() : HelperProcess::fields(requests.last());
    }

    // Starts this program as a peer process (see runPeer) and waits for its reply line: the result
    // byte, -1 when the exchange failed, -2 when no reply line came.
    static int peerReply(QProcess& peer, const QStringList& arguments)
    {
        peer.setProgram(QCoreApplication::applicationFilePath());
        peer.setArguments(QStringList { QStringLiteral("--peer") } + arguments);
        peer.start();
        QByteArray out;
        const QDeadlineTimer deadline(20000);
        while (!out.contains('\n') && !deadline.hasExpired()) {
            if (!peer.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                break;
            out += peer.readAllStandardOutput();
        }
        out += peer.readAllStandardOutput();
        if (!out.startsWith("reply ") || !out.contains('\n'))
            return -2;
        return out.mid(6, out.indexOf('\n') - 6).toInt();
    }

private slots:
    void initTestCase()
    {
        if (HelperProcess::binary().isEmpty())
            QSKIP("no helper program in this build");
        QVERIFY(files_.isValid());
        QCOMPARE(::geteuid(), 0u); // the stand-in's checks are exercised as root, like in real use
        openvpn_ = file(QStringLiteral("openvpn.sh"));
        QVERIFY(writeFile(openvpn_,
                          "#!/bin/sh\n"
                          "dir=$(dirname \"$0\")\n"
                          "printf '%s\\n' \"$@\" > \"$dir/args-$$\"\n"
                          "echo \"stand-in openvpn says hello\"\n"
                          "exec sleep 60\n",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        stubbornOpenvpn_ = file(QStringLiteral("stubborn-openvpn.sh"));
        QVERIFY(writeFile(stubbornOpenvpn_,
                          "#!/bin/sh\n"
                          "dir=$(dirname \"$0\")\n"
                          "printf '%s\\n' \"$@\" > \"$dir/args-$$\"\n"
                          "trap '' TERM\n"
                          "echo \"stand-in openvpn says hello\"\n"
                          "exec sleep 60\n",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        config_ = file(QStringLiteral("good.ovpn"));
        QVERIFY(writeFile(config_, goodConfig, QFile::ReadOwner | QFile::WriteOwner));
        password_ = file(QStringLiteral("management.pw"));
        QVERIFY(writeFile(password_, "s3cret\n", QFile::ReadOwner | QFile::WriteOwner));
    }

    void init()
    {
        // Short, so that a refused peer fails quickly; tests that wait for OpenVPN to end raise it.
        HelperChannel::setTimeLimit(3000);
    }

    void socketOwnerAndMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        QTest::newRow("user") << QStringList { QStringLiteral("--user"), QStringLiteral("nobody") }
                              << uint(nobody()) << 0u << 0600u;
        QTest::newRow("group") << QStringList { QStringLiteral("--group"), QStringLiteral("12345") } << 0u
                               << 12345u << 0660u;
    }
    void socketOwnerAndMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(uint, mode);
        HelperProcess helper;
        QVERIFY2(helper.start(arguments), qPrintable(helper.errorOutput()));
        struct stat info
        {
        };
        QCOMPARE(::lstat(QFile::encodeName(helper.socketPath()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(uint(info.st_uid), owner);
        QCOMPARE(uint(info.st_gid), group);
        QCOMPARE(uint(info.st_mode & 07777), mode);
        QVERIFY(helper.stop());
        QVERIFY(!QFileInfo::exists(helper.socketPath()));
    }

    // As under a fresh /run: neither the socket's folder nor the private folder inside it exists.
    void startsWhereItsFoldersDoNotExistYet()
    {
        HelperProcess helper;
        const QString base = helper.folder() + QStringLiteral("/fresh");
        QVERIFY2(helper.start({ QStringLiteral("--socket"), base + QStringLiteral("/helper.sock"),
                                QStringLiteral("--state-dir"), base + QStringLiteral("/state") }),
                 qPrintable(helper.errorOutput()));
        QVERIFY(QFileInfo(base + QStringLiteral("/helper.sock")).exists());
        QCOMPARE(QFile::permissions(base + QStringLiteral("/state")) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        QVERIFY(helper.stop());
    }

    void peerCheck_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("served");
        QTest::newRow("another user")
            << QStringList { QStringLiteral("--user"), QStringLiteral("nobody") } << false;
        QTest::newRow("another group")
            << QStringList { QStringLiteral("--group"), QStringLiteral("12345") } << false;
        QTest::newRow("our group") << QStringList { QStringLiteral("--user"), QStringLiteral("nobody"),
                                                    QStringLiteral("--group"), QStringLiteral("0") }
                                   << true;
        QTest::newRow("our user") << QStringList { QStringLiteral("--user"), QStringLiteral("0") } << true;
    }
    void peerCheck()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, served);
        HelperProcess helper;
        QVERIFY2(helper.start(arguments), qPrintable(helper.errorOutput()));
        // Root may open any socket file: only the peer check keeps it out.
        const int result = send(HelperRequest::bare(HelperRequest::DisableFirewall));
        QCOMPARE(result, served ? 1 : -1);
        QCOMPARE(helper.journal(QStringLiteral("refused-peer")).size(), served ? 0 : 1);
        QCOMPARE(helper.journal(QStringLiteral("request")).size(), served ? 1 : 0);
    }

    void firewallAndZone_data()
    {
        QTest::addColumn<bool>("pretend");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("expectedFields"); // key=value pairs the journal line must hold

        FirewallOptions options;
        options.killConnect = true;
        options.allowLocalDevices = true;
        options.blockDNS = true;
        const QString list = QStringLiteral("127.0.0.1;10.1.2.3;203.0.113.9");
        const QString optionFields = QStringLiteral(
            "killConnect=1 iPv6LeakProtect=0 allowLocalDevices=1 changeTimezone=0 blockDNS=1");
        FirewallOptions others;
        others.iPv6LeakProtect = true;
        others.changeTimezone = true;
        const QString otherFields = QStringLiteral(
            "killConnect=0 iPv6LeakProtect=1 allowLocalDevices=0 changeTimezone=1 blockDNS=0");
        for (const bool pretend : { false, true }) {
            const int yes = pretend ? 1 : 0;
            const char* mode = pretend ? "pretend " : "default ";
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QLatin1String(mode) + QLatin1String(name)));
            };
            row("enable firewall") << pretend
                                   << HelperRequest::firewall(HelperRequest::EnableFirewall, list, options)
                                   << yes
                                   << QStringLiteral("command=1 addresses=%1 %2").arg(list, optionFields);
            row("update firewall") << pretend
                                   << HelperRequest::firewall(HelperRequest::UpdateFirewall, list, others)
                                   << yes
                                   << QStringLiteral("command=3 addresses=%1 %2").arg(list, otherFields);
            row("disable firewall") << pretend << HelperRequest::bare(HelperRequest::DisableFirewall) << 1
                                    << QStringLiteral("command=2");
            row("firewall supported") << pretend << HelperRequest::bare(HelperRequest::FirewallSupported)
                                      << yes << QStringLiteral("command=5");
            row("zone change supported")
                << pretend << HelperRequest::bare(HelperRequest::TimezoneChangeSupported) << yes
                << QStringLiteral("command=7");
            row("set zone") << pretend << HelperRequest::timezone(false, QStringLiteral("America/Sao_Paulo"))
                            << yes << QStringLiteral("command=8 restore=0 zone=America/Sao_Paulo");
            row("restore zone") << pretend << HelperRequest::timezone(true, QString()) << yes
                                << QStringLiteral("command=8 restore=1 zone=");
            row("command 6") << pretend << HelperRequest::bare(HelperRequest::Command6) << 1
                             << QStringLiteral("command=6 openvpn=none");
            row("launch flag 1") << pretend << HelperRequest::startProgram(QStringLiteral("/bin/true"), true)
                                 << 0 << QStringLiteral("command=0 launch=1");
        }
    }
    void firewallAndZone()
    {
        QFETCH(bool, pretend);
        QFETCH(QByteArray, record);
        QFETCH(int, result);
        QFETCH(QString, expectedFields);
        HelperProcess helper;
        QStringList arguments { QStringLiteral("--openvpn"), openvpn_ };
        if (pretend)
            arguments << QStringLiteral("--pretend-support");
        QVERIFY2(helper.start(arguments), qPrintable(helper.errorOutput()));
        QCOMPARE(send(record), result);
        const QStringList requests = helper.journal(QStringLiteral("request"));
        QCOMPARE(requests.size(), 1);
        const auto fields = HelperProcess::fields(requests.first());
        QCOMPARE(fields.value(QStringLiteral("result")), QString::number(result));
        QCOMPARE(fields.value(QStringLiteral("uid")), QStringLiteral("0"));
        for (const QString& pair : expectedFields.split(QLatin1Char(' '))) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            QVERIFY2(fields.contains(key), qPrintable(key));
            QCOMPARE(fields.value(key), pair.section(QLatin1Char('='), 1));
        }
        // Nothing was started for any of these.
        QVERIFY(helper.journal(QStringLiteral("openvpn-started")).isEmpty());
    }

    void zoneTextCannotForgeJournalLines()
    {
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--pretend-support") }));
        const QString zone
            = QStringLiteral("Europe/Berlin\n2026-01-01T00:00:00.000Z request uid=0 command=2 \"x\\");
        QCOMPARE(send(HelperRequest::timezone(false, zone)), 1);
        const QStringList lines = helper.journal();
        QCOMPARE(helper.journal(QStringLiteral("request")).size(), 1);
        QCOMPARE(HelperProcess::fields(lines.last()).value(QStringLiteral("zone")), zone);
    }

    void malformedRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QByteArray command4 = HelperRequest::bare(HelperRequest::FirewallSupported);
        command4[0] = 4;
        QTest::newRow("command 4") << command4;
        QByteArray optionByte
            = HelperRequest::firewall(HelperRequest::EnableFirewall, QStringLiteral("1.1.1.1"), {});
        optionByte[32004] = 7;
        QTest::newRow("option byte 7") << optionByte;
        QByteArray noTerminator = HelperRequest::timezone(false, QString());
        noTerminator.replace(5, 32004, QByteArray(32004, 'A'));
        QTest::newRow("zone without terminator") << noTerminator;
    }
    void malformedRecords()
    {
        QFETCH(QByteArray, record);
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--pretend-support") }));
        QCOMPARE(send(record), 0);
        const auto fields = lastRequest(helper);
        QVERIFY(fields.contains(QStringLiteral("malformed")));
        QCOMPARE(fields.value(QStringLiteral("result")), QStringLiteral("0"));
    }

    void shortRecordGetsZero()
    {
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--pretend-support") }));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(helper.socketPath());
        std::memcpy(address.sun_path, path.constData(), path.size());
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        const QByteArray part = HelperRequest::bare(HelperRequest::FirewallSupported).left(1000);
        QCOMPARE(::send(fd, part.constData(), part.size(), MSG_NOSIGNAL), ssize_t(part.size()));
        ::shutdown(fd, SHUT_WR);
        char reply[6] = {};
        QCOMPARE(::recv(fd, reply, sizeof(reply), MSG_WAITALL), ssize_t(5));
        ::close(fd);
        QCOMPARE(reply[0], '\0');
        const auto fields = lastRequest(helper);
        QVERIFY(fields.contains(QStringLiteral("malformed")));
        QCOMPARE(fields.value(QStringLiteral("bytes")), QStringLiteral("1000"));
    }

    void startsItsOwnOpenVPN()
    {
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), openvpn_ }));
        const QString password = file(QStringLiteral("management.pw"));
        QVERIFY(writeFile(password, "s3cret\n", QFile::ReadOwner | QFile::WriteOwner));

        QCOMPARE(start(config_, password), 1);
        QVERIFY(helper.waitForJournal(QStringLiteral("openvpn-output"), QStringLiteral("says hello")));
        const qint64 first = lastStartedPid(helper);
        QVERIFY(first > 0);
        const QStringList arguments = argumentsOf(first);
        QCOMPARE(arguments.size(), 9);
        const QString configCopy = arguments.at(1);
        const QString passwordCopy = arguments.at(5);
        const QStringList expected { QStringLiteral("--config"),
                                     configCopy,
                                     QStringLiteral("--management"),
                                     QStringLiteral("127.0.0.1"),
                                     QStringLiteral("41234"),
                                     passwordCopy,
                                     QStringLiteral("--management-query-passwords"),
                                     QStringLiteral("--script-security"),
                                     QStringLiteral("1") };
        QCOMPARE(arguments, expected);
        // OpenVPN reads the helper's private copies, not the client's files.
        QVERIFY(configCopy.startsWith(helper.stateDir() + QLatin1Char('/')));
        QVERIFY(passwordCopy.startsWith(helper.stateDir() + QLatin1Char('/')));
        for (const QString& copy : { configCopy, passwordCopy }) {
            struct stat info
            {
            };
            QCOMPARE(::stat(QFile::encodeName(copy).constData(), &info), 0);
            QCOMPARE(info.st_mode & 07777, 0600u);
        }
        QFile copy(configCopy);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), goodConfig);
        const auto request = lastRequest(helper);
        QCOMPARE(request.value(QStringLiteral("config")), config_);
        QCOMPARE(request.value(QStringLiteral("port")), QStringLiteral("41234"));
        QCOMPARE(request.value(QStringLiteral("program")), QStringLiteral("/opt/vantrel/openvpn/openvpn"));

        // The next start ends the first OpenVPN before the second begins, and reaps it.
        QCOMPARE(start(config_, password, 41235), 1);
        const qint64 second = lastStartedPid(helper);
        QVERIFY(second > 0 && second != first);
        const QStringList events = helper.journal();
        const int exitedAt = events.indexOf(QRegularExpression(
            QStringLiteral(".* openvpn-exited pid=%1 .*|.* openvpn-exited pid=%1$").arg(first)));
        const int startedAt
            = events.indexOf(QRegularExpression(QStringLiteral(".* openvpn-started pid=%1 .*").arg(second)));
        QVERIFY(exitedAt >= 0);
        QVERIFY(exitedAt < startedAt);
        QVERIFY(processGone(first));
        QVERIFY(!QFileInfo::exists(configCopy));
        QVERIFY(!QFileInfo::exists(passwordCopy));
        QTRY_COMPARE(argumentsOf(second).size(), 9);

        // Ending the helper ends its OpenVPN and removes the socket.
        QVERIFY(helper.stop());
        QTRY_VERIFY(processGone(second));
        QVERIFY(!QFileInfo::exists(helper.socketPath()));
        QVERIFY(QDir(helper.stateDir()).entryList(QDir::Files).isEmpty());
    }

    void openVPNEndingByItselfIsReaped()
    {
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), openvpn_ }));
        QCOMPARE(start(config_, password_), 1);
        const qint64 pid = lastStartedPid(helper);
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QVERIFY(helper.waitForJournal(QStringLiteral("openvpn-exited"), QStringLiteral("pid=%1 ").arg(pid)));
        QTRY_VERIFY(processGone(pid));
        QVERIFY(QDir(helper.stateDir()).entryList(QDir::Files).isEmpty());
    }

    // A helper that was killed leaves its copies (the configuration with its key, the management
    // password); the next one removes them when it starts, and only them.
    void removesLeftoversOfAnEarlierRun()
    {
        HelperProcess killed;
        QVERIFY(killed.start({ QStringLiteral("--openvpn"), openvpn_ }));
        QCOMPARE(start(config_, password_), 1);
        QVERIFY(killed.waitForJournal(QStringLiteral("openvpn-output"), QStringLiteral("says hello")));
        const qint64 openvpn = lastStartedPid(killed);
        QCOMPARE(::kill(pid_t(killed.pid()), SIGKILL), 0);
        QTRY_VERIFY(processGone(openvpn)); // ended with its helper
        const QDir state(killed.stateDir());
        const QStringList leftovers = state.entryList(QDir::Files);
        QCOMPARE(leftovers.size(), 2);
        QVERIFY(writeFile(state.filePath(QStringLiteral("notes.txt")), "not the helper's\n",
                          QFile::ReadOwner | QFile::WriteOwner));

        HelperProcess next;
        QVERIFY(next.start(
            { QStringLiteral("--openvpn"), openvpn_, QStringLiteral("--state-dir"), state.path() }));
        QStringList removed;
        for (const QString& line : next.journal(QStringLiteral("leftover-removed")))
            removed << QFileInfo(HelperProcess::fields(line).value(QStringLiteral("file"))).fileName();
        removed.sort();
        QCOMPARE(removed, leftovers);
        QCOMPARE(state.entryList(QDir::Files), QStringList { QStringLiteral("notes.txt") });
    }

    // The client process that had OpenVPN started dies without a word (kill -9): the helper ends
    // that OpenVPN and removes its copies.
    void peerDeathEndsItsOpenVPN()
    {
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), openvpn_ }));
        QProcess peer;
        QCOMPARE(peerReply(peer,
                           { helper.folder(), helper.socketPath(), QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("hold"), QStringLiteral("0"), config_, QStringLiteral("41234"),
                             password_ }),
                 1);
        QVERIFY(helper.waitForJournal(QStringLiteral("openvpn-output"), QStringLiteral("says hello")));
        const qint64 openvpn = lastStartedPid(helper);
        QVERIFY(openvpn > 0);
        QCOMPARE(QDir(helper.stateDir()).entryList(QDir::Files).size(), 2);
        const qint64 peerPid = peer.processId();
        peer.kill();
        QVERIFY(peer.waitForFinished(10000));

        QVERIFY(helper.waitForJournal(QStringLiteral("peer-gone"),
                                      QStringLiteral("pid=%1 openvpn=%2").arg(peerPid).arg(openvpn), 10000));
        QVERIFY(
            helper.waitForJournal(QStringLiteral("openvpn-exited"), QStringLiteral("pid=%1 ").arg(openvpn)));
        QTRY_VERIFY(processGone(openvpn));
        QTRY_VERIFY(QDir(helper.stateDir()).entryList(QDir::Files).isEmpty());
        // The helper itself goes on serving.
        QCOMPARE(send(HelperRequest::bare(HelperRequest::Command6)), 1);
        QCOMPARE(lastRequest(helper).value(QStringLiteral("openvpn")), QStringLiteral("none"));
    }

    // A client process that is gone by the time its launch is handled gets no OpenVPN.
    void peerGoneBeforeItsLaunch()
    {
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), openvpn_ }));
        QProcess peer;
        peer.start(QCoreApplication::applicationFilePath(),
                   { QStringLiteral("--peer"), helper.folder(), helper.socketPath(), QStringLiteral("0"),
                     QStringLiteral("0"), QStringLiteral("orphan"), QStringLiteral("0"), config_,
                     QStringLiteral("41234"), password_ });
        QVERIFY(peer.waitForStarted(10000));
        const qint64 peerPid = peer.processId();
        QVERIFY(peer.waitForFinished(10000));
        QCOMPARE(peer.exitCode(), 0);
        QVERIFY(helper.waitForJournal(QStringLiteral("request"), QStringLiteral("command=0"), 10000));
        const auto request = lastRequest(helper);
        QCOMPARE(request.value(QStringLiteral("result")), QStringLiteral("0"));
        QCOMPARE(request.value(QStringLiteral("reason")), QStringLiteral("the client process has gone"));
        const QStringList gone = helper.journal(QStringLiteral("peer-gone"));
        QCOMPARE(gone.size(), 1);
        QCOMPARE(HelperProcess::fields(gone.first()).value(QStringLiteral("pid")), QString::number(peerPid));
        QVERIFY(helper.journal(QStringLiteral("openvpn-started")).isEmpty());
        QVERIFY(QDir(helper.stateDir()).entryList(QDir::Files).isEmpty());
    }

    // Command 6 ends the OpenVPN started for the same user, and is answered once it has gone.
    void command6_data()
    {
        QTest::addColumn<bool>("stubborn"); // the stand-in OpenVPN ignores SIGTERM
        QTest::addColumn<bool>("otherUser"); // command 6 comes from another user than the start
        QTest::addColumn<int>("result");
        QTest::newRow("own OpenVPN") << false << false << 1;
        QTest::newRow("own OpenVPN ignoring SIGTERM") << true << false << 1;
        QTest::newRow("another user's OpenVPN") << false << true << 0;
    }
    void command6()
    {
        QFETCH(bool, stubborn);
        QFETCH(bool, otherUser);
        QFETCH(int, result);
        HelperChannel::setTimeLimit(HelperChannel::defaultTimeLimitMs); // the client's own limit
        const passwd* other = ::getpwnam("nobody");
        QVERIFY(other);
        HelperProcess helper;
        // Served: root, and the other user through its group; the socket in a folder it can enter.
        const QString shared = helper.folder() + QStringLiteral("/shared");
        const QString socket = QStringLiteral("helper.sock");
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), stubborn ? stubbornOpenvpn_ : openvpn_,
                               QStringLiteral("--user"), QStringLiteral("0"), QStringLiteral("--group"),
                               QString::number(other->pw_gid), QStringLiteral("--socket"),
                               shared + QLatin1Char('/') + socket }));
        qputenv("VANTREL_HELPER_SOCKET", QFile::encodeName(shared + QLatin1Char('/') + socket));
        QCOMPARE(start(config_, password_), 1);
        QVERIFY(helper.waitForJournal(QStringLiteral("openvpn-output"), QStringLiteral("says hello")));
        const qint64 pid = lastStartedPid(helper);
        QVERIFY(pid > 0);
        QCOMPARE(QDir(helper.stateDir()).entryList(QDir::Files).size(), 2);

        int reply = -3;
        QProcess peer;
        if (otherUser) {
            reply = peerReply(peer,
                              { shared, socket, QString::number(other->pw_uid),
                                QString::number(other->pw_gid), QStringLiteral("0"), QStringLiteral("6") });
            QVERIFY(peer.waitForFinished(10000));
        } else {
            reply = send(HelperRequest::bare(HelperRequest::Command6));
        }
        QCOMPARE(reply, result);
        const auto request = lastRequest(helper);
        QCOMPARE(request.value(QStringLiteral("command")), QStringLiteral("6"));
        QCOMPARE(request.value(QStringLiteral("uid")), QString::number(otherUser ? other->pw_uid : 0));
        QCOMPARE(request.value(QStringLiteral("openvpn")), QString::number(pid));
        if (result == 0) {
            QVERIFY(request.value(QStringLiteral("reason")).contains(QLatin1String("uid 0")));
            QVERIFY(!processGone(pid));
            QCOMPARE(QDir(helper.stateDir()).entryList(QDir::Files).size(), 2);
            return;
        }
        // Answered only once OpenVPN has gone: reaped, its copies removed.
        QVERIFY(processGone(pid));
        QVERIFY(QDir(helper.stateDir()).entryList(QDir::Files).isEmpty());
        QVERIFY(helper.journal(QStringLiteral("openvpn-exited")).size() == 1);
        QCOMPARE(helper.journal(QStringLiteral("openvpn-killed")).size(), stubborn ? 1 : 0);
        // Nothing is left: asking again is answered yes at once.
        QCOMPARE(send(HelperRequest::bare(HelperRequest::Command6)), 1);
        QCOMPARE(lastRequest(helper).value(QStringLiteral("openvpn")), QStringLiteral("none"));
    }

    void missingOpenVPNProgram()
    {
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), file(QStringLiteral("no-such-openvpn")) }));
        // The reply of command 0 is not looked at by the client, but it is honest.
        QCOMPARE(start(config_, password_), 0);
        QCOMPARE(helper.journal(QStringLiteral("openvpn-failed")).size(), 1);
        QVERIFY(QDir(helper.stateDir()).entryList(QDir::Files).isEmpty());
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("setup"); // what is wrong with the file
        QTest::addColumn<bool>("passwordFile"); // the password file is the wrong one, not the configuration
        QTest::addColumn<QString>("reason");
        for (const bool password : { false, true }) {
            const char* which = password ? "password file " : "config ";
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QLatin1String(which) + QLatin1String(name)));
            };
            row("owned by another user")
                << QStringLiteral("nobody") << password << QStringLiteral("not owned");
            row("group-readable") << QStringLiteral("0640") << password << QStringLiteral("group or others");
            row("world-readable") << QStringLiteral("0604") << password << QStringLiteral("group or others");
            // The link itself is found, and it is not a regular file: it is never followed.
            row("symbolic link") << QStringLiteral("link") << password
                                 << QStringLiteral("not a regular file");
            row("link in the path") << QStringLiteral("linked folder") << password
                                    << QStringLiteral("cannot open");
            row("folder") << QStringLiteral("folder") << password << QStringLiteral("not a regular file");
            row("fifo") << QStringLiteral("fifo") << password << QStringLiteral("not a regular file");
            row("device") << QStringLiteral("device") << password << QStringLiteral("not a regular file");
            row("missing") << QStringLiteral("missing") << password << QStringLiteral("cannot open");
        }
    }
    void refusedFiles()
    {
        QFETCH(QString, setup);
        QFETCH(bool, passwordFile);
        QFETCH(QString, reason);
        const QString name
            = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QString path = file(QStringLiteral("wrong-") + name);
        QFile::remove(path);
        QDir(path).removeRecursively();
        const QByteArray content = passwordFile ? QByteArray("pw\n") : goodConfig;
        const QByteArray native = QFile::encodeName(path);
        if (setup == QLatin1String("link")) {
            QVERIFY(QFile::link(passwordFile ? password_ : config_, path));
        } else if (setup == QLatin1String("linked folder")) {
            // The file itself is fine; a folder on its way is a link.
            const QString real = file(QStringLiteral("real-") + name);
            QVERIFY(QDir().mkpath(real));
            QVERIFY(writeFile(real + QStringLiteral("/file"), content, QFile::ReadOwner | QFile::WriteOwner));
            QVERIFY(QFile::link(real, path));
            path += QStringLiteral("/file");
        } else if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (setup == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (setup == QLatin1String("device")) {
            QCOMPARE(::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)), 0); // like /dev/null
        } else if (setup != QLatin1String("missing")) {
            QVERIFY(writeFile(path, content, QFile::ReadOwner | QFile::WriteOwner));
            if (setup == QLatin1String("nobody"))
                QCOMPARE(::chown(native.constData(), nobody(), nobody()), 0);
            else
                QCOMPARE(::chmod(native.constData(), setup.toUInt(nullptr, 8)), 0);
        }
        // Whatever the helper opens for reading shows here; a handle that opens nothing does not.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const bool watched = ::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN) >= 0;

        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), openvpn_ }));
        const int result = passwordFile ? start(config_, path) : start(path, password_);
        QCOMPARE(result, 0);
        const auto request = lastRequest(helper);
        QVERIFY2(request.value(QStringLiteral("reason")).contains(reason),
                 qPrintable(request.value(QStringLiteral("reason"))));
        QVERIFY(
            request.value(QStringLiteral("reason"))
                .startsWith(passwordFile ? QStringLiteral("password file: ") : QStringLiteral("config: ")));
        QVERIFY(helper.journal(QStringLiteral("openvpn-started")).isEmpty());
        QVERIFY(QDir(helper.stateDir()).entryList(QDir::Files).isEmpty());
        if (setup == QLatin1String("fifo") || setup == QLatin1String("device")) {
            QVERIFY(watched);
            char events[4096];
            QCOMPARE(::read(watch, events, sizeof(events)), ssize_t(-1)); // no event: never opened
        }
        ::close(watch);
        // And it goes on serving.
        QCOMPARE(send(HelperRequest::bare(HelperRequest::DisableFirewall)), 1);
    }

    void commandLines_data()
    {
        // %1: the configuration in quotes, %2: without, %3: the password file in quotes.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason"); // empty: started
        const QString tail = QStringLiteral(" --management-query-passwords");
        auto row = [&](const char* name, const char* line, const char* reason) {
            QTest::newRow(name) << QLatin1String(line) + tail << QString::fromLatin1(reason);
        };
        row("as the client sends it", "C:/x y/openvpn --config %1 --management 127.0.0.1 1194 %3", "");
        row("unquoted config path", "openvpn --config %2 --management 127.0.0.1 1194 %3", "");
        row("lowest port", "openvpn --config %1 --management 127.0.0.1 1024 %3", "");
        row("highest port", "openvpn --config %1 --management 127.0.0.1 65535 %3", "");
        row("no password file", "openvpn --config %1 --management 127.0.0.1 1194",
            "no management password file");
        row("port below 1024", "openvpn --config %1 --management 127.0.0.1 1023 %3",
            "management port below 1024");
        row("port 0", "openvpn --config %1 --management 127.0.0.1 0 %3", "management port below 1024");
        row("port 65536", "openvpn --config %1 --management 127.0.0.1 65536 %3", "unusable management port");
        row("no --config", "openvpn %1 --management 127.0.0.1 1194 %3", "unusable command line");
        row("other host", "openvpn --config %1 --management 0.0.0.0 1194 %3", "unusable command line");
        row("option instead of password file", "openvpn --config %1 --management 127.0.0.1 1194 --daemon",
            "paths must be absolute");
        row("relative config path", "openvpn --config \"good.ovpn\" --management 127.0.0.1 1194 %3",
            "paths must be absolute");
        row("open quote", "openvpn --config \"%2 --management 127.0.0.1 1194 %3", "unusable command line");
        QTest::newRow("extra option") << QStringLiteral(
            "openvpn --config %1 --management 127.0.0.1 1194 %3 --management-query-passwords --up /tmp/x")
                                      << QStringLiteral("unusable command line");
    }
    void commandLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), openvpn_ }));
        line.replace(QLatin1String("%1"), QStringLiteral("\"%1\"").arg(config_));
        line.replace(QLatin1String("%2"), config_);
        line.replace(QLatin1String("%3"), QStringLiteral("\"%1\"").arg(password_));
        const int result = reason.isEmpty() ? 1 : 0;
        QCOMPARE(send(HelperRequest::startProgram(line, false)), result);
        QCOMPARE(helper.journal(QStringLiteral("openvpn-started")).size(), result);
        QCOMPARE(lastRequest(helper).value(QStringLiteral("reason")), reason);
    }

    // Through the program: what passes starts OpenVPN, what does not is journalled with the directive
    // and its line (the policy itself is tested in tst_ConfigPolicy).
    void configPolicy_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("reason"); // empty: accepted

        QTest::newRow("plain client with inline blocks") << goodConfig << QString();
        // The configurations as byte arrays: one of them holds a NUL byte.
        const QList<QPair<const char*, QPair<QByteArray, const char*>>> refused = {
            { "show-pkcs11-ids",
              { "show-pkcs11-ids /home/u/lib.so\n", "'show-pkcs11-ids' is not allowed (line 3)" } },
            { "memstats", { "memstats /etc/shadow\n", "'memstats' is not allowed (line 3)" } },
            { "inside a connection block",
              { "<connection>\nremote 1.2.3.4\nup /tmp/evil.sh\n</connection>\n",
                "'up' is not allowed (line 5)" } },
            { "ca from a file", { "ca /root/ca.pem\n", "'ca' does not accept '/root/ca.pem'" } },
            { "NUL byte", { QByteArray("remote 1.2.3.4\n\0up /x\n", 22), "NUL byte" } },
            { "long line hides a directive",
              { "#" + QByteArray(250, 'a') + "up /tmp/evil.sh\n", "line too long (line 3)" } },
        };
        for (const auto& entry : refused)
            QTest::newRow(entry.first) << QByteArray("client\ndev null\n") + entry.second.first
                                       << QString::fromUtf8(entry.second.second);
    }
    void configPolicy()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, reason);
        const QString path = file(QStringLiteral("policy.ovpn"));
        QVERIFY(writeFile(path, config, QFile::ReadOwner | QFile::WriteOwner));
        HelperProcess helper;
        QVERIFY(helper.start({ QStringLiteral("--openvpn"), openvpn_ }));
        const bool accepted = reason.isEmpty();
        QCOMPARE(start(path, password_), accepted ? 1 : 0);
        const QString journalled = lastRequest(helper).value(QStringLiteral("reason"));
        QVERIFY2(accepted ? journalled.isEmpty() : journalled.contains(reason), qPrintable(journalled));
        QCOMPARE(helper.journal(QStringLiteral("openvpn-started")).size(), accepted ? 1 : 0);
        // A refused configuration leaves no copy behind.
        if (!accepted)
            QVERIFY(QDir(helper.stateDir()).entryList(QDir::Files).isEmpty());
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--peer"))
        return runPeer(arguments);
    TestHelperProgram test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HelperProgram.moc"
