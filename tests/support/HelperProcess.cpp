/*
 * Runs the helper program in a temporary folder of its own and reads back what it writes to its
 * journal. start() passes the folder's paths to the program, waits for its ready line and then
 * publishes the socket path in the environment, where code in this process and children started
 * later can find it. The journal is read from disk again at each query, so it can be followed
 * while the helper runs. stop() tells a clean exit from a failed or forced one.
 */
#include "HelperProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

namespace {

QString runtimeTemplate()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath());
    return QDir(runtime).filePath(QStringLiteral("helper-XXXXXX"));
}

} // namespace

HelperProcess::HelperProcess()
    : dir_(runtimeTemplate())
{ }

// The helper is stopped here, before the members are destroyed, so its folder is still there while
// it shuts down.
HelperProcess::~HelperProcess()
{
    stop();
}

QString HelperProcess::binary()
{
#ifdef VANTREL_HELPER_BINARY
    return QStringLiteral(VANTREL_HELPER_BINARY);
#else
    return QString();
#endif
}

QString HelperProcess::socketPath() const
{
    return dir_.filePath(QStringLiteral("VantrelOpenVPNService.sock"));
}

QString HelperProcess::journalPath() const
{
    return dir_.filePath(QStringLiteral("journal.log"));
}

QString HelperProcess::stateDir() const
{
    return dir_.filePath(QStringLiteral("state"));
}

bool HelperProcess::start(const QStringList& arguments)
{
    if (binary().isEmpty() || !dir_.isValid())
        return false;
    QStringList all { QStringLiteral("--socket"),    socketPath(), QStringLiteral("--journal"), journalPath(),
                      QStringLiteral("--state-dir"), stateDir() };
    // Looks for the exact words, so the default user is added unless --user or --group stands as
    // an argument by itself.
    if (!arguments.contains(QLatin1String("--user")) && !arguments.contains(QLatin1String("--group")))
        all << QStringLiteral("--user") << QString::number(::geteuid());
    all << arguments;
    process_.setProgram(binary());
    process_.setArguments(all);
    process_.start();
    if (!process_.waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(10000);
    QByteArray out;
    // Output can arrive in pieces, such as "rea" and then "dy", so it's collected and searched as
    // a whole. The state check ends the wait early when the helper exits at once.
    while (!out.contains("ready\n") && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(100);
        out += process_.readAllStandardOutput();
    }
    // Taken before the check for ready, so errorOutput() can explain a failed start as well.
    errors_ += QString::fromLocal8Bit(process_.readAllStandardError());
    if (!out.contains("ready\n"))
        return false;
    // Set after the helper is ready, so a failed start leaves the variable as it was. stop()
    // doesn't clear it.
    qputenv("VANTREL_HELPER_SOCKET", QFile::encodeName(socketPath()));
    return true;
}

bool HelperProcess::stop()
{
    // Covers a helper that has ended already, by its exit code. One that was never started counts
    // as a clean end, since QProcess begins with a normal exit and code 0.
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    process_.terminate();
    if (!process_.waitForFinished(15000)) {
        process_.kill();
        process_.waitForFinished(5000);
        return false;
    }
    errors_ += QString::fromLocal8Bit(process_.readAllStandardError());
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QStringList HelperProcess::journal(const QString& event) const
{
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty())
            continue;
        // The event is the second word of a line and has to match in full. A line that begins "T
        // request" is found by "request" but not by "req".
        if (event.isEmpty() || line.section(QLatin1Char(' '), 1, 1) == event)
            lines << line;
    }
    return lines;
}

QMap<QString, QString> HelperProcess::fields(const QString& line)
{
    QMap<QString, QString> result;
    // Unlike \w, the key's character set allows hyphens. The unquoted form may be empty, so "key="
    // gives a field with an empty value.
    static const QRegularExpression field(QStringLiteral(R"re(([A-Za-z0-9-]+)=("(?:[^"\\]|\\.)*"|\S*))re"));
    auto it = field.globalMatch(line);
    while (it.hasNext()) {
        const auto match = it.next();
        QString value = match.captured(2);
        if (value.startsWith(QLatin1Char('"'))) {
            value = value.mid(1, value.size() - 2);
            QString unescaped;
            for (int i = 0; i < value.size(); ++i) {
                if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
                    // \x and two hex digits make one character: \x41 becomes A. The step of 3 and
                    // the loop's own ++i pass over all four characters. After a backslash,
                    // anything else stands for itself, so \" becomes a plain quote.
                    if (value.at(i + 1) == QLatin1Char('x') && i + 3 < value.size()) {
                        unescaped += QChar(value.midRef(i + 2, 2).toUShort(nullptr, 16));
                        i += 3;
                    } else {
                        unescaped += value.at(++i);
                    }
                } else {
                    unescaped += value.at(i);
                }
            }
            value = unescaped;
        }
        result.insert(match.captured(1), value);
    }
    // A bare word such as "malformed" or "signalled" counts as a field without a value.
    QString rest = line;
    // With the pairs removed, "T request malformed id=7" leaves T, request and malformed. mid(2)
    // drops the first two, the second being the event, and malformed remains.
    rest.remove(field);
    for (const QString& word : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(2))
        result.insert(word, QString());
    return result;
}

bool HelperProcess::waitForJournal(const QString& event, const QString& text, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The journal is searched before the time is checked, so a line already there is found even
    // with a timeout of 0.
    do {
        for (const QString& line : journal(event)) {
            if (line.contains(text))
                return true;
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}
