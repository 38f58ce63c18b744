#include "platform/Ping.h"

#include <cmath>

#include "platform/linux/UniqueFd.h"

#include <QDeadlineTimer>
#include <QTextCodec>
#include <QVector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Ping {

namespace {

bool isUnit(const QString& piece)
{
    return piece.compare(QLatin1String("ms"), Qt::CaseInsensitive) == 0
        || piece.compare(QStringLiteral("мс"), Qt::CaseInsensitive) == 0;
}

bool holdsUnit(const QString& piece)
{
    return piece.contains(QLatin1String("ms"), Qt::CaseInsensitive)
        || piece.contains(QStringLiteral("мс"), Qt::CaseInsensitive);
}

// iputils prints the unit as a piece of its own ("time=0.074 ms"); Windows ping joins it to the
// number ("time=45ms"). Joining the two pieces lets one rule read both.
QString timePiece(const QVector<QStringRef>& pieces, int index)
{
    QString piece = pieces.at(index).toString();
    if (!holdsUnit(piece) && index + 1 < pieces.size() && isUnit(pieces.at(index + 1).toString()))
        piece += pieces.at(index + 1);
    return piece;
}

std::optional<double> lineTime(const QString& line)
{
    const QVector<QStringRef> pieces = line.splitRef(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (int i = 0; i < pieces.size(); ++i) {
        const QString piece = timePiece(pieces, i);
        if (!holdsUnit(piece))
            continue;
        const QStringList parts = piece.split(QLatin1Char('='), Qt::KeepEmptyParts);
        if (parts.size() < 2)
            continue; // "time<1ms" and the summary lines carry no reading
        QString value = parts.at(1);
        value.remove(QStringLiteral("мс")).remove(QLatin1String("ms"));
        const double time = value.toDouble(); // 0 when it is not a number
        // A negative or infinite "time" is garbage, not a reading.
        if (!std::isfinite(time) || time < 0)
            return std::nullopt;
        return time;
    }
    return std::nullopt;
}

// Text lists in the form execve takes; the byte arrays own the texts.
struct CStrings
{
    explicit CStrings(const QList<QByteArray>& texts)
        : owned(texts)
    {
        for (const QByteArray& text : owned)
            pointers.push_back(const_cast<char*>(text.constData()));
        pointers.push_back(nullptr);
    }
    QList<QByteArray> owned;
    std::vector<char*> pointers;
};

QList<QByteArray> encoded(const QStringList& texts)
{
    QList<QByteArray> result;
    for (const QString& text : texts)
        result << text.toLocal8Bit();
    return result;
}

// Reads the child's output until it closes it or the deadline passes; false at the deadline.
bool readUntilClosed(int fd, const QDeadlineTimer& deadline, QByteArray* output)
{
    char chunk[4096];
    for (;;) {
        pollfd watched { fd, POLLIN, 0 };
        const int ready = ::poll(&watched, 1, int(qMin<qint64>(deadline.remainingTime(), 60000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && deadline.hasExpired())
            return false;
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        output->append(chunk, int(got));
    }
}

pid_t spawn(const QString& host, int replyWaitMs, int outputFd, int readEndFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, readEndFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The pool thread may block signals; the child starts with none blocked and default handlers.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QString name = program();
    CStrings argv(encoded(QStringList(name) + arguments(host, replyWaitMs)));
    CStrings envp(encoded(environment().toStringList()));
    pid_t pid = -1;
    // glibc's posix_spawn uses a vfork-like clone: the page tables of a large caller are not copied.
    if (::posix_spawnp(&pid, argv.owned.first().constData(), &actions, &attributes, argv.pointers.data(),
                       envp.pointers.data())
        != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace

QByteArray run(const QString& host, int replyWaitMs, int runLimitMs)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    UniqueFd readEnd(ends[0]);
    const pid_t pid = spawn(host, replyWaitMs, ends[1], ends[0]);
    ::close(ends[1]); // the child's copy alone keeps the pipe open: its exit ends the read
    if (pid < 0)
        return {};
    QByteArray output;
    if (!readUntilClosed(readEnd.get(), QDeadlineTimer(runLimitMs), &output)) {
        // A hanging ping is cut off; what it printed so far is still read.
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return output;
}

QString program()
{
    const QString standIn = qEnvironmentVariable("VANTREL_PING_PROGRAM");
    return standIn.isEmpty() ? QStringLiteral("ping") : standIn;
}

QStringList arguments(const QString& host, int replyWaitMs)
{
    // iputils takes the reply wait in seconds and accepts fractions of them.
    const QString wait = QString::number(replyWaitMs / 1000.0, 'f', 3);
    return { QStringLiteral("-n"),
             QStringLiteral("-c"),
             QStringLiteral("2"),
             QStringLiteral("-W"),
             wait,
             QStringLiteral("--"),
             host };
}

QProcessEnvironment environment()
{
    // Untranslated output: the reply lines are read by their English words and units.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

std::optional<double> replyTime(const QByteArray& output)
{
    // Windows ping writes its localised text in the console code page; ASCII reads the same.
    QTextCodec* codec = QTextCodec::codecForName("CP866");
    for (QByteArray line : output.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = codec ? codec->toUnicode(line) : QString::fromLatin1(line);
        if (const std::optional<double> time = lineTime(text))
            return time;
    }
    return std::nullopt;
}

} // namespace Ping
