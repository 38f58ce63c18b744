#include "platform/Ping.h"

#include <QTextCodec>
#include <QVector>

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
        return value.toDouble(); // 0 when it is not a number
    }
    return std::nullopt;
}

} // namespace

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
