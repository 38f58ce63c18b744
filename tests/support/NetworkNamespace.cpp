/*
 * Builds network namespaces joined to the host by a veth pair, by running the ip tool and choosing
 * addresses that collide with no network the host knows. create() picks a /30, runs its steps in
 * order and undoes them through remove() when one fails. Names carry the process id and a serial
 * number, which keeps parallel tests apart and lets removeLeftovers() recognise what an ended
 * process left behind. Programs enter the namespace through the wrapper command and arguments.
 */
#include "support/NetworkNamespace.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace {

const QString ipProgram = QStringLiteral("/usr/sbin/ip");

// Runs ip with the arguments; its output, or a null string with the error when it fails.
QString runIp(const QStringList& arguments, QString* error = nullptr)
{
    QProcess process;
    // Merged so that ip's error messages end up in the output quoted by the error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ipProgram, arguments);
    const bool ok = process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    const QString output = QString::fromLocal8Bit(process.readAll());
    // Callers take a null string as failure, so a command that succeeds silently has to return an
    // empty string that is not null.
    if (ok)
        return output.isNull() ? QStringLiteral("") : output;
    if (error)
        *error = QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')), output.trimmed());
    return {};
}

// A process that ended but was not yet waited for (a zombie) is gone too.
bool processGone(qint64 pid)
{
    // Signal 0 only asks whether the process exists. Other errors, such as a lack of permission,
    // mean that it does, so only ESRCH counts as gone.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // last one is sought. In "123 (a (b) c) Z 1" the state letter is two characters after it.
    const int end = text.lastIndexOf(')');
    return end > 0 && text.mid(end + 2, 1) == "Z";
}

// Every IPv4 network of this host: its addresses' networks and every route of every table.
QList<QPair<QHostAddress, int>> hostNetworks()
{
    QList<QPair<QHostAddress, int>> networks;
    const QString text = runIp({ QStringLiteral("-4"), QStringLiteral("-o"), QStringLiteral("addr"),
                                 QStringLiteral("show") })
        + runIp({ QStringLiteral("-4"), QStringLiteral("route"), QStringLiteral("show"),
                  QStringLiteral("table"), QStringLiteral("all") });
    static const QRegularExpression cidr(QStringLiteral("\\b(\\d+\\.\\d+\\.\\d+\\.\\d+)(?:/(\\d+))?\\b"));
    for (auto it = cidr.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const int length = match.captured(2).isEmpty() ? 32 : match.captured(2).toInt();
        networks.append({ QHostAddress(match.captured(1)), length });
    }
    return networks;
}

bool overlaps(const QList<QPair<QHostAddress, int>>& networks, const QHostAddress& base, int length)
{
    for (const auto& network : networks) {
        // Two networks overlap when either holds the other's first address.
        if (base.isInSubnet(network.first, network.second) || network.first.isInSubnet(base, length))
            return true;
    }
    return false;
}

QMutex handedOutLock;
// Entries stay for the life of the process, even after the namespace is removed, so a network is
// not handed out twice.
QSet<QString> handedOut; // networks given to this process already (not yet on any device)

// A free network of 10.0.0.0/8 of the given length (24 or 30); its base address.
QHostAddress freeNetwork(int length)
{
    // ip runs before the lock is taken, so other threads do not wait for it.
    const QList<QPair<QHostAddress, int>> taken = hostNetworks();
    QMutexLocker locker(&handedOutLock);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The 16 random bits fill the second and third octets, and a /30 starts at a multiple of 4
        // in the last. Block 0x0503 with a draw of 5 gives 10.5.3.20.
        const quint32 block = QRandomGenerator::global()->bounded(1u << 16);
        const quint32 host = length == 24 ? 0 : QRandomGenerator::global()->bounded(64u) * 4;
        const QHostAddress base((10u << 24) | (block << 8) | host);
        // The /24 around a /30 is kept whole, so that two picks never share one.
        const QString key = QHostAddress((10u << 24) | (block << 8)).toString();
        // The check and the insertion happen under one lock, so two threads cannot take the same
        // /24. After 1000 unsuccessful picks the caller gets a null address.
        if (handedOut.contains(key) || overlaps(taken, base, length))
            continue;
        handedOut.insert(key);
        return base;
    }
    return {};
}

std::atomic<int> counter { 0 };

} // namespace

bool NetworkNamespace::create(QString* reason)
{
    // Lets the same object be created again without leaking its earlier namespace.
    remove();
    const int serial = ++counter;
    const QHostAddress base = freeNetwork(30);
    if (base.isNull()) {
        *reason = QStringLiteral("no free /30 in 10.0.0.0/8 on this host");
        return false;
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    name_ = QStringLiteral("vantrel-%1-%2").arg(pid).arg(serial);
    // Linux limits interface names to 15 characters. With a process id of 7 digits this form uses
    // 11, which leaves 4 for the serial number.
    hostLink_ = QStringLiteral("vtr%1h%2").arg(pid).arg(serial);
    hostAddress_ = QHostAddress(base.toIPv4Address() + 1).toString();
    innerAddress_ = QHostAddress(base.toIPv4Address() + 2).toString();
    const QString peer = QStringLiteral("veth0");
    // The order matters: the namespace must exist before the pair is made, since the peer is
    // created directly inside it, and each link must exist before it gets an address. A new
    // namespace has even its loopback down, so that is raised too.
    const QList<QStringList> steps = {
        { QStringLiteral("netns"), QStringLiteral("add"), name_ },
        { QStringLiteral("link"), QStringLiteral("add"), hostLink_, QStringLiteral("type"),
          QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), peer,
          QStringLiteral("netns"), name_ },
        { QStringLiteral("addr"), QStringLiteral("add"), hostAddress_ + QStringLiteral("/30"),
          QStringLiteral("dev"), hostLink_ },
        { QStringLiteral("link"), QStringLiteral("set"), hostLink_, QStringLiteral("up") },
        { QStringLiteral("-n"), name_, QStringLiteral("addr"), QStringLiteral("add"),
          innerAddress_ + QStringLiteral("/30"), QStringLiteral("dev"), peer },
        { QStringLiteral("-n"), name_, QStringLiteral("link"), QStringLiteral("set"), peer,
          QStringLiteral("up") },
        { QStringLiteral("-n"), name_, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
          QStringLiteral("up") },
    };
    for (const QStringList& step : steps) {
        if (runIp(step, reason).isNull()) {
            // remove() passes no error string on to ip, so the reason from the failed step
            // survives the clean-up.
            remove();
            return false;
        }
    }
    return true;
}

void NetworkNamespace::remove()
{
    if (name_.isEmpty())
        return;
    // Whatever still runs inside would keep the namespace (and its end of the pair) alive.
    const QStringList pids = runIp({ QStringLiteral("netns"), QStringLiteral("pids"), name_ })
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& pid : pids)
        ::kill(static_cast<pid_t>(pid.toLongLong()), SIGKILL);
    runIp({ QStringLiteral("netns"), QStringLiteral("delete"), name_ });
    // Destroying the namespace takes the pair with it, but the kernel may do that later or the
    // deletion may have failed, so the host end is deleted explicitly. Failures here are ignored.
    runIp({ QStringLiteral("link"), QStringLiteral("delete"), hostLink_ });
    // An empty name turns a further remove() into a no-op.
    name_.clear();
    hostLink_.clear();
}

QString NetworkNamespace::wrapperProgram() const
{
    return ipProgram;
}

QStringList NetworkNamespace::wrappedArguments(const QString& program, const QStringList& arguments) const
{
    // ip netns exec runs the program in its own process (exec), so a tie to the parent holds.
    return QStringList { QStringLiteral("netns"), QStringLiteral("exec"), name_, program } + arguments;
}

QString NetworkNamespace::freeNetwork24()
{
    const QHostAddress base = freeNetwork(24);
    // Only the first three octets are returned, such as "10.5.3", and the caller appends the last.
    return base.isNull() ? QString() : base.toString().section(QLatin1Char('.'), 0, 2);
}

void NetworkNamespace::removeLeftovers()
{
    static const QRegularExpression ours(QStringLiteral("^vantrel-(\\d+)-(\\d+)\\b"));
    const QStringList namespaces = runIp({ QStringLiteral("netns"), QStringLiteral("list") })
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : namespaces) {
        const auto match = ours.match(line);
        // Namespaces of processes still running, this one included, are left alone.
        if (!match.hasMatch() || !processGone(match.captured(1).toLongLong()))
            continue;
        NetworkNamespace left;
        // The match stops at the end of the name, so a line like "vantrel-812-3 (id: 0)" gives
        // "vantrel-812-3". The link name is rebuilt from the same two numbers, as "vtr812h3", and
        // must follow the pattern used in create().
        left.name_ = match.captured(0);
        left.hostLink_ = QStringLiteral("vtr%1h%2").arg(match.captured(1), match.captured(2));
        left.remove();
    }
    // A host end whose namespace is gone already.
    static const QRegularExpression link(QStringLiteral("^\\d+: (vtr(\\d+)h\\d+)[@:]"));
    // Listed after the namespaces have been removed, so that links which went with them are mostly
    // not tried again. The name ends at "@" or ":", as in "12: vtr812h3@if2:".
    const QStringList links = runIp({ QStringLiteral("-o"), QStringLiteral("link"), QStringLiteral("show") })
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : links) {
        const auto match = link.match(line);
        if (match.hasMatch() && processGone(match.captured(2).toLongLong()))
            runIp({ QStringLiteral("link"), QStringLiteral("delete"), match.captured(1) });
    }
}
