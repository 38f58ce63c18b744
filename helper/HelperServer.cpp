/*
 * Listens on a local socket, admits peers by the credentials the kernel reports, and turns each
 * record into a journaled reply. A start request passes through a chain: the command line is
 * parsed, the configuration is copied and its content checked, the password file is copied, and
 * OpenVPN is launched on the copies while the client process is watched. The runner and the
 * current watch are shared by all requests, so an end request, the client's death and OpenVPN's
 * own end all work on the same pair. listen() has to succeed before clients can be accepted.
 */
#include "helper/HelperServer.h"

#include "helper/ConfigPolicy.h"
#include "helper/Journal.h"
#include "helper/LaunchRequest.h"
#include "helper/OpenVPNRunner.h"
#include "helper/PeerConnection.h"
#include "helper/PeerFile.h"
#include "helper/PeerProcess.h"
#include "vpn/HelperReply.h"
#include "vpn/HelperRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Ten seconds, handed to each connection as its time limit.
constexpr int requestTimeLimitMs = 10000;
constexpr int maxConnections = 16;
constexpr qint64 maxConfigBytes = 1024 * 1024;
constexpr qint64 maxPasswordFileBytes = 4096;

// Call this right after the failing call, before anything else can change errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The private copies OpenVPN reads: <kind>-<run>.<suffix> in the state folder.
QString copyName(const QString& kind, const QString& run, const QString& suffix)
{
    return QStringLiteral("%1-%2.%3").arg(kind, run, suffix);
}

// Built with copyName() so that the clean-up pattern and the real names stay in step:
// "config-*.ovpn" matches "config-3.ovpn".
QString copyPattern(const QString& kind, const QString& suffix)
{
    return copyName(kind, QStringLiteral("*"), suffix);
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The socket credentials name only the peer's primary group, so its other groups are looked up in
// the account database.
bool inGroup(uid_t uid, gid_t primary, gid_t wanted)
{
    if (primary == wanted)
        return true;
    // Without an account entry only the primary group, already compared above, can count.
    const passwd* entry = ::getpwuid(uid);
    if (!entry)
        return false;
    int count = 64;
    QVector<gid_t> groups(count);
    // When the array is too small the call fails and leaves the needed size in count. With 70
    // groups the first call fails, count becomes 70, and the second call fills the enlarged array.
    if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
        groups.resize(count);
        if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    // Cuts off the unused slots, which are zero: an account with 3 groups would otherwise leave 61
    // zeros behind and seem to belong to group 0.
    groups.resize(count);
    return groups.contains(wanted);
}

} // namespace

HelperServer::HelperServer(const HelperOptions& options, Journal* journal, QObject* parent)
    : QObject(parent)
    , options_(options)
    , journal_(journal)
    , openvpn_(new OpenVPNRunner(options.openvpn, journal, this))
{
    // When OpenVPN ends, whatever the cause, the watch on its client is dropped too.
    connect(openvpn_, &OpenVPNRunner::finished, this, &HelperServer::forgetPeer);
}

HelperServer::~HelperServer()
{
    // May follow an explicit shutdown(); the socket part then finds listenFd_ at -1 and does
    // nothing.
    shutdown();
}

bool HelperServer::prepareFolder(const QString& path, mode_t mode, QString* why) const
{
    const QByteArray native = QFile::encodeName(path);
    // Creates the last path component only, so its parent must exist. A folder that is already
    // there is accepted here and has to pass the same checks below as a new one.
    if (::mkdir(native.constData(), mode) != 0 && errno != EEXIST) {
        *why = QStringLiteral("cannot create %1: %2").arg(path, systemError());
        return false;
    }
    struct stat info
    {
    };
    // lstat does not follow a link, so a symbolic link to a folder is refused as well. Of the
    // modes, 0755 passes the next check and 0775 fails it through the group's write bit.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *why = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    // Nobody else may replace what the helper puts there.
    if ((info.st_uid != ::geteuid() && info.st_uid != 0) || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        *why = QStringLiteral("%1 is writable by others or not owned by the helper").arg(path);
        return false;
    }
    return true;
}

// An earlier run that ended abruptly (killed, a crash, power loss with a persistent folder) may have
// left copies of a configuration with its key and of a management password behind.
void HelperServer::removeLeftovers()
{
    const QDir folder(options_.stateDir);
    // System and Hidden widen the listing beyond plain files, for example to broken links that
    // carry a matching name.
    const QStringList names
        = folder.entryList({ copyPattern(QStringLiteral("config"), QStringLiteral("ovpn")),
                             copyPattern(QStringLiteral("management"), QStringLiteral("pw")) },
                           QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (QFile::remove(path))
            journal_->write(QStringLiteral("leftover-removed"),
                            QStringLiteral("file=%1").arg(Journal::quoted(path)));
    }
}

// The order matters: both folders are checked before anything in them is deleted or created, and
// leftovers go before the first request can make new copies.
bool HelperServer::listen(QString* why)
{
    // The socket's folder first: the private folder lives inside it by default.
    if (!prepareFolder(QFileInfo(options_.socketPath).absolutePath(), 0755, why))
        return false;
    if (!prepareFolder(options_.stateDir, 0700, why))
        return false;
    removeLeftovers();
    const QByteArray path = QFile::encodeName(options_.socketPath);
    // Zeroed as a whole, so the path copied in below is followed by its terminating zero.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, because the terminating zero needs a byte: a field of 108 bytes
    // takes a path of at most 107.
    if (path.size() >= int(sizeof(address.sun_path))) {
        *why = QStringLiteral("socket path too long");
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), path.size());
    struct stat info
    {
    };
    // A socket file left by an earlier run would make bind fail, so it is removed. Anything else
    // under that name is kept and stops the start.
    if (::lstat(path.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            *why = QStringLiteral("%1 exists and is not a socket").arg(options_.socketPath);
            return false;
        }
        ::unlink(path.constData());
    }
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Created closed to everyone but the helper, then opened to the served user or group only.
    const mode_t oldMask = ::umask(0177);
    // Both steps are folded into one result so that the old mask is restored on failure too. The
    // mask applies to the whole process; 0777 without 0177 leaves 0600.
    const bool bound
        = listenFd_ >= 0 && ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(oldMask);
    if (!bound) {
        *why = QStringLiteral("cannot bind %1: %2").arg(options_.socketPath, systemError());
        return false;
    }
    // The side that was not configured falls back to the helper's own id.
    const uid_t owner = options_.user ? *options_.user : ::geteuid();
    const gid_t group = options_.group ? *options_.group : ::getegid();
    // Connecting needs write permission on the socket, hence 0660 when a group is served; with a
    // user alone the group gets nothing.
    const mode_t mode = options_.group ? 0660 : 0600;
    // listen comes last: until then connections are refused, so none can arrive before owner and
    // mode are in place.
    if (::lchown(path.constData(), owner, group) != 0 || ::chmod(path.constData(), mode) != 0
        || ::listen(listenFd_, 8) != 0) {
        *why = QStringLiteral("cannot prepare %1: %2").arg(options_.socketPath, systemError());
        ::unlink(path.constData());
        return false;
    }
    notifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &HelperServer::onAcceptable);
    journal_->write(QStringLiteral("listening"),
                    QStringLiteral("socket=%1 owner=%2 group=%3 mode=%4 openvpn=%5 pretend-support=%6")
                        .arg(Journal::quoted(options_.socketPath))
                        .arg(owner)
                        .arg(group)
                        .arg(mode, 4, 8, QLatin1Char('0'))
                        .arg(Journal::quoted(options_.openvpn), flag(options_.pretendSupport)));
    return true;
}

void HelperServer::shutdown()
{
    // Outside the socket check, so OpenVPN is told to stop even when listen() never succeeded.
    openvpn_->stop();
    if (listenFd_ >= 0) {
        // The notifier watches the descriptor and must go before it is closed.
        delete notifier_;
        notifier_ = nullptr;
        ::close(listenFd_);
        // Marks the socket as gone, so a second call neither closes a reused descriptor number nor
        // removes the socket file again.
        listenFd_ = -1;
        ::unlink(QFile::encodeName(options_.socketPath).constData());
        journal_->write(QStringLiteral("stopped"));
    }
}

bool HelperServer::peerAllowed(const ucred& peer) const
{
    // User and group are alternatives: when both are configured, matching either is enough.
    if (options_.user && peer.uid == *options_.user)
        return true;
    return options_.group && inGroup(peer.uid, peer.gid, *options_.group);
}

void HelperServer::onAcceptable()
{
    // Takes one connection for each activation; the notifier fires again while others wait. Being
    // non-blocking, the call returns at once if the client has already left.
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    ucred peer {};
    socklen_t length = sizeof(peer);
    // The kernel recorded these credentials when the peer connected, so the peer's own data plays
    // no part in them. A failed query counts as a refusal.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || !peerAllowed(peer)) {
        journal_->write(QStringLiteral("refused-peer"),
                        QStringLiteral("uid=%1 gid=%2 pid=%3").arg(peer.uid).arg(peer.gid).arg(peer.pid));
        ::close(fd);
        return;
    }
    // Checked after the credentials, so peers that are not served never use up one of the slots.
    if (connections_ >= maxConnections) {
        journal_->write(QStringLiteral("refused-peer"),
                        QStringLiteral("uid=%1 reason=\"too many connections\"").arg(peer.uid));
        ::close(fd);
        return;
    }
    // Paired with the decrement in the finished handler below; a path that misses one of them
    // would shift the limit for good.
    ++connections_;
    auto* connection = new PeerConnection(
        fd, peer.uid, peer.pid,
        [this](const QByteArray& record, const Peer& from) { return handle(record, from); },
        requestTimeLimitMs, this);
    connect(connection, &PeerConnection::finished, this, [this, connection] {
        --connections_;
        // The connection is still emitting its signal here, so it is deleted later from the event
        // loop.
        connection->deleteLater();
    });
}

QByteArray HelperServer::handle(const QByteArray& record, const Peer& peer)
{
    HelperReply reply;
    const auto request = HelperRequest::decode(record);
    if (!request) {
        // Only the size is journaled, since no field of an undecoded record can be relied on.
        journal_->write(
            QStringLiteral("request"),
            QStringLiteral("uid=%1 malformed bytes=%2 result=0").arg(peer.uid).arg(record.size()));
        return reply.encode();
    }
    // Each text put in here starts with a blank, because the format below places it directly after
    // the command number: 0 and " launch=0" become "command=0 launch=0".
    QString fields;
    reply.result = answer(*request, peer, &fields);
    journal_->write(QStringLiteral("request"),
                    QStringLiteral("uid=%1 command=%2%3 result=%4")
                        .arg(peer.uid)
                        .arg(quint32(request->command))
                        .arg(fields)
                        .arg(reply.result));
    return reply.encode();
}

// Returns the result byte of the reply, 1 for done or supported and 0 for refused, and adds the
// details for the journal line to *fields.
quint8 HelperServer::answer(const HelperRequest& request, const Peer& peer, QString* fields)
{
    // Nothing here changes the firewall or the clock; supporting helpers are only imitated on request.
    const quint8 pretended = options_.pretendSupport ? 1 : 0;
    switch (request.command) {
    case HelperRequest::StartProgram:
        *fields = QStringLiteral(" launch=%1").arg(flag(request.launchFlag));
        // Refused before the command line is parsed, so it is only journaled.
        if (request.launchFlag) {
            *fields += QStringLiteral(" commandLine=%1 reason=\"launch flag 1 is not served\"")
                           .arg(Journal::quoted(request.commandLine));
            return 0;
        }
        return startOpenVPN(request.commandLine, peer, fields);
    case HelperRequest::EnableFirewall:
    case HelperRequest::UpdateFirewall:
        *fields = QStringLiteral(" addresses=%1 killConnect=%2 iPv6LeakProtect=%3 allowLocalDevices=%4 "
                                 "changeTimezone=%5 blockDNS=%6")
                      .arg(Journal::quoted(request.addresses), flag(request.options.killConnect),
                           flag(request.options.iPv6LeakProtect), flag(request.options.allowLocalDevices),
                           flag(request.options.changeTimezone), flag(request.options.blockDNS));
        return pretended;
    case HelperRequest::DisableFirewall:
        return 1; // there is no firewall of ours to leave on
    case HelperRequest::ChangeTimezone:
        *fields
            = QStringLiteral(" restore=%1 zone=%2").arg(flag(request.restore), Journal::quoted(request.zone));
        return pretended;
    case HelperRequest::FirewallSupported:
    case HelperRequest::TimezoneChangeSupported:
        return pretended;
    case HelperRequest::Command6:
        return endOpenVPN(peer.uid, fields);
    }
    // Reached by command values without a case above, which are answered as refused.
    return 0;
}

// Command 6: the client ends the OpenVPN it had started, also when it never reached (or no longer
// has) a management connection to ask OpenVPN itself.
quint8 HelperServer::endOpenVPN(uid_t peerUid, QString* fields)
{
    const auto owner = openvpn_->owner();
    if (!owner) {
        *fields = QStringLiteral(" openvpn=none");
        return 1; // nothing is left running
    }
    *fields = QStringLiteral(" openvpn=%1").arg(openvpn_->pid());
    // Being allowed to connect is not enough: another member of the served group cannot end an
    // OpenVPN started under a different uid.
    if (*owner != peerUid) {
        *fields += QStringLiteral(" reason=\"started for uid %1\"").arg(*owner);
        return 0;
    }
    if (!openvpn_->stop()) {
        *fields += QStringLiteral(" reason=\"did not end\"");
        return 0;
    }
    return 1;
}

// Returns the path of the copy, or an empty text with the reason in *why. *content receives the
// bytes that were written, so the caller can check them without reading either file again.
QString HelperServer::privateCopy(const QString& path, uid_t peerUid, qint64 maxBytes, const QString& name,
                                  QByteArray* content, QString* why)
{
    *content = PeerFile::read(path, peerUid, maxBytes, why);
    // Failure is recognised by the text alone, so callers have to pass in an empty *why.
    if (!why->isEmpty())
        return {};
    const QString copy = QDir(options_.stateDir).filePath(name);
    // The exclusive create below fails on an existing name, and run numbers start again with each
    // server object.
    QFile::remove(copy);
    const int fd = ::open(QFile::encodeName(copy).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    QFile file;
    // flush() belongs to the condition because a write may only reach the buffer; an error such as
    // a full disk can show up there.
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
        || file.write(*content) != content->size() || !file.flush()) {
        // Once the file has opened it owns the descriptor and closes it; before that it has to be
        // closed by hand.
        if (fd >= 0 && !file.isOpen())
            ::close(fd);
        *why = QStringLiteral("cannot copy: %1").arg(systemError());
        // A partly written copy must not stay behind. The error text is taken first, as removing
        // may change errno.
        QFile::remove(copy);
        return {};
    }
    return copy;
}

quint8 HelperServer::startOpenVPN(const QString& commandLine, const Peer& peer, QString* fields)
{
    QString why;
    // On success this also clears why, which privateCopy() relies on.
    const auto launch = LaunchRequest::parse(commandLine, &why);
    if (!launch) {
        *fields += QStringLiteral(" commandLine=%1 reason=%2")
                       .arg(Journal::quoted(commandLine), Journal::quoted(why));
        return 0;
    }
    *fields += QStringLiteral(" program=%1 config=%2 port=%3 passwordFile=%4")
                   .arg(Journal::quoted(launch->program), Journal::quoted(launch->configPath))
                   .arg(launch->port)
                   .arg(Journal::quoted(launch->passwordFile));
    // The copies are what OpenVPN reads: the client cannot change them after the checks.
    const QString run = QString::number(++runs_);
    // Used for both files in turn: first the configuration, then the password file.
    QByteArray content;
    const QString config
        = privateCopy(launch->configPath, peer.uid, maxConfigBytes,
                      copyName(QStringLiteral("config"), run, QStringLiteral("ovpn")), &content, &why);
    if (config.isEmpty()) {
        *fields += QStringLiteral(" reason=%1").arg(Journal::quoted(QStringLiteral("config: ") + why));
        return 0;
    }
    // Checks the bytes that went into the copy, so a later change to the client's file makes no
    // difference.
    why = ConfigPolicy::problem(content);
    QStringList copies { config };
    QString password;
    // The password file is not touched until the configuration has been accepted.
    if (why.isEmpty()) {
        password
            = privateCopy(launch->passwordFile, peer.uid, maxPasswordFileBytes,
                          copyName(QStringLiteral("management"), run, QStringLiteral("pw")), &content, &why);
        if (!why.isEmpty())
            why.prepend(QStringLiteral("password file: "));
        copies << password;
    }
    // Covers a refused configuration and a failed password copy alike; in both cases the
    // configuration copy already exists and has to go.
    if (!why.isEmpty()) {
        for (const QString& copy : qAsConst(copies))
            QFile::remove(copy);
        *fields += QStringLiteral(" reason=%1").arg(Journal::quoted(why));
        return 0;
    }
    // Put together from the helper's own copies and the checked port; the program named by the
    // client is journaled but not run. The password file is the third value of --management, and
    // script security 1 keeps OpenVPN to built-in programs such as ip and route.
    const QStringList arguments { QStringLiteral("--config"),
                                  config,
                                  QStringLiteral("--management"),
                                  QStringLiteral("127.0.0.1"),
                                  QString::number(launch->port),
                                  password,
                                  QStringLiteral("--management-query-passwords"),
                                  QStringLiteral("--script-security"),
                                  QStringLiteral("1") };
    return runOpenVPN(arguments, copies, peer, fields) ? 1 : 0;
}

// Starts OpenVPN for the client and watches the client process: when it has gone (it ended, was
// killed, crashed) nobody is left to end its OpenVPN, so the helper does.
bool HelperServer::runOpenVPN(const QStringList& arguments, const QStringList& copies, const Peer& peer,
                              QString* fields)
{
    // Needed only until start() is called, which is given the list of copies; the paths after it
    // leave them alone.
    auto removeCopies = [&copies] {
        for (const QString& copy : copies)
            QFile::remove(copy);
    };
    bool gone = false;
    QString why;
    PeerProcess* watch = PeerProcess::watch(peer.socket, peer.pid, &gone, &why, this);
    // The process may have ended while the watch was being set up, so it is asked once more just
    // before the launch.
    if (watch && !watch->alive()) {
        gone = true;
        why = QStringLiteral("the client process has gone");
    }
    if (gone)
        journal_->write(QStringLiteral("peer-gone"), QStringLiteral("pid=%1").arg(peer.pid));
    // Without a working watch the end of the client would go unnoticed, so OpenVPN is not started
    // at all. Deleting a null watch is harmless.
    if (!watch || gone) {
        delete watch;
        removeCopies();
        *fields += QStringLiteral(" reason=%1").arg(Journal::quoted(why));
        return false;
    }
    if (!openvpn_->start(arguments, options_.stateDir, copies, peer.uid)) {
        delete watch;
        *fields += openvpn_->running() ? QStringLiteral(" reason=\"the earlier OpenVPN did not end\"")
                                       : QStringLiteral(" reason=\"OpenVPN could not be started\"");
        return false;
    }
    // Set only after start() has returned: a finished signal sent during that call clears the
    // earlier client's watch and not the new one.
    peer_ = watch;
    connect(peer_, &PeerProcess::gone, this, &HelperServer::onPeerGone);
    return true;
}

void HelperServer::onPeerGone()
{
    // The watch may already have been dropped because OpenVPN ended first.
    if (!peer_)
        return;
    journal_->write(QStringLiteral("peer-gone"),
                    QStringLiteral("pid=%1 openvpn=%2").arg(peer_->pid()).arg(openvpn_->pid()));
    // Stopping can emit finished and so run forgetPeer() before the call below, which then finds
    // no watch and does nothing. The journal line above needs peer_ and therefore comes first.
    openvpn_->stop();
    forgetPeer();
}

// The OpenVPN of that client has ended: its process no longer matters.
void HelperServer::forgetPeer()
{
    if (peer_) {
        // Cuts the connection at once, so a late signal from this watch cannot stop an OpenVPN
        // started for the next client.
        peer_->disconnect(this);
        // This can run inside the watch's own signal, where deleting it directly would pull the
        // object from under its caller.
        peer_->deleteLater();
        peer_ = nullptr;
    }
}
