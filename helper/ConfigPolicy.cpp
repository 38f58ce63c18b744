#include "helper/ConfigPolicy.h"

#include <QHash>
#include <QSet>

namespace {

// OpenVPN's lines are at most 256 bytes (older versions read the rest of a longer line as a line of
// its own). Longer lines are refused, so this reader and OpenVPN never disagree on where lines end.
constexpr int maxLineBytes = 250;

// Options that run programs, load code, write files, change where OpenVPN works, or read a
// configuration of their own.
const QSet<QString>& forbidden()
{
    static const QSet<QString> names = {
        QStringLiteral("up"),
        QStringLiteral("down"),
        QStringLiteral("route-up"),
        QStringLiteral("route-pre-down"),
        QStringLiteral("ipchange"),
        QStringLiteral("learn-address"),
        QStringLiteral("client-connect"),
        QStringLiteral("client-disconnect"),
        QStringLiteral("auth-user-pass-verify"),
        QStringLiteral("tls-verify"),
        QStringLiteral("tls-crypt-v2-verify"),
        QStringLiteral("client-crresponse"),
        QStringLiteral("dns-updown"),
        QStringLiteral("plugin"),
        QStringLiteral("engine"),
        QStringLiteral("providers"),
        QStringLiteral("pkcs11-providers"),
        QStringLiteral("iproute"),
        QStringLiteral("log"),
        QStringLiteral("log-append"),
        QStringLiteral("status"),
        QStringLiteral("writepid"),
        QStringLiteral("tls-export-cert"),
        QStringLiteral("replay-persist"),
        QStringLiteral("ifconfig-pool-persist"),
        QStringLiteral("tmp-dir"),
        QStringLiteral("client-config-dir"),
        QStringLiteral("dev-node"),
        QStringLiteral("cd"),
        QStringLiteral("chroot"),
        QStringLiteral("setcon"),
        QStringLiteral("config"),
        QStringLiteral("daemon"),
        QStringLiteral("inetd"),
        QStringLiteral("genkey"),
        QStringLiteral("mktun"),
        QStringLiteral("rmtun"),
        QStringLiteral("service"),
        QStringLiteral("port-share"), // writes a file per proxied connection into a folder it names
    };
    return names;
}

// Options whose argument at the given position names a file to read; only "[inline]" (or one of
// the option's keywords) is accepted there.
struct FileArgument
{
    int position;
    QStringList keywords;
};

const QHash<QString, FileArgument>& fileArguments()
{
    static const QHash<QString, FileArgument> options = {
        { QStringLiteral("ca"), { 1, {} } },
        { QStringLiteral("capath"), { 1, {} } },
        { QStringLiteral("cert"), { 1, {} } },
        { QStringLiteral("key"), { 1, {} } },
        { QStringLiteral("extra-certs"), { 1, {} } },
        { QStringLiteral("pkcs12"), { 1, {} } },
        { QStringLiteral("dh"), { 1, { QStringLiteral("none") } } },
        { QStringLiteral("tls-auth"), { 1, {} } },
        { QStringLiteral("tls-crypt"), { 1, {} } },
        { QStringLiteral("tls-crypt-v2"), { 1, {} } },
        { QStringLiteral("secret"), { 1, {} } },
        { QStringLiteral("crl-verify"), { 1, {} } },
        { QStringLiteral("auth-user-pass"), { 1, {} } },
        { QStringLiteral("askpass"), { 1, {} } },
        { QStringLiteral("http-proxy-user-pass"), { 1, {} } },
        { QStringLiteral("auth-gen-token-secret"), { 1, {} } },
        { QStringLiteral("http-proxy"), { 3, { QStringLiteral("auto"), QStringLiteral("auto-nct") } } },
        { QStringLiteral("socks-proxy"), { 3, {} } },
    };
    return options;
}

// Inline blocks OpenVPN accepts for keys, certificates and credentials. <connection> holds options
// and is checked like the rest of the file.
const QSet<QString>& inlineBlocks()
{
    static const QSet<QString> names = {
        QStringLiteral("ca"),
        QStringLiteral("cert"),
        QStringLiteral("key"),
        QStringLiteral("extra-certs"),
        QStringLiteral("pkcs12"),
        QStringLiteral("dh"),
        QStringLiteral("tls-auth"),
        QStringLiteral("tls-crypt"),
        QStringLiteral("tls-crypt-v2"),
        QStringLiteral("secret"),
        QStringLiteral("crl-verify"),
        QStringLiteral("auth-user-pass"),
        QStringLiteral("http-proxy-user-pass"),
        QStringLiteral("peer-fingerprint"),
    };
    return names;
}

QString optionName(QString word)
{
    if (word.startsWith(QLatin1String("--")))
        word.remove(0, 2);
    return word.toLower();
}

QString checkDirective(const QStringList& words)
{
    const QString name = optionName(words.at(0));
    if (forbidden().contains(name) || name.startsWith(QLatin1String("management")))
        return QStringLiteral("directive %1 is not allowed").arg(name);
    if (name == QLatin1String("script-security")) {
        if (words.size() < 2 || (words.at(1) != QLatin1String("0") && words.at(1) != QLatin1String("1")))
            return QStringLiteral("script-security above 1 is not allowed");
    }
    // "setenv opt X ..." applies option X when OpenVPN knows it.
    if (name == QLatin1String("setenv") && words.size() > 2 && words.at(1).toLower() == QLatin1String("opt"))
        return checkDirective(words.mid(2));
    // Variables that make the loader or the C library run code in every program OpenVPN starts.
    if (name == QLatin1String("setenv") && words.size() > 1) {
        const QString variable = words.at(1).toUpper();
        if (variable.startsWith(QLatin1String("LD_")) || variable == QLatin1String("GCONV_PATH")
            || variable == QLatin1String("PATH"))
            return QStringLiteral("setenv %1 is not allowed").arg(words.at(1));
    }
    const auto file = fileArguments().constFind(name);
    if (file != fileArguments().constEnd() && words.size() > file->position) {
        const QString argument = words.at(file->position);
        if (argument != QLatin1String("[inline]") && !file->keywords.contains(argument))
            return QStringLiteral("directive %1 names a file; only inline content is allowed").arg(name);
    }
    return {};
}

} // namespace

QStringList ConfigPolicy::words(const QByteArray& line, bool* complete)
{
    // The same states as OpenVPN's reader: a quote opens only at the start of a word and ends it,
    // a backslash escapes the next byte outside single quotes, '#' or ';' at a word start ends the line.
    enum State { Between, Plain, DoubleQuoted, SingleQuoted };
    State state = Between;
    bool backslash = false;
    QStringList result;
    QByteArray word;
    auto space
        = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    for (const char c : line) {
        if (!backslash && c == '\\' && state != SingleQuoted) {
            backslash = true;
            continue;
        }
        bool done = false;
        switch (state) {
        case Between:
            if (space(c))
                break;
            if (c == ';' || c == '#') {
                if (complete)
                    *complete = true;
                return result;
            }
            if (!backslash && c == '"')
                state = DoubleQuoted;
            else if (!backslash && c == '\'')
                state = SingleQuoted;
            else {
                word += c;
                state = Plain;
            }
            break;
        case Plain:
            if (!backslash && space(c))
                done = true;
            else
                word += c;
            break;
        case DoubleQuoted:
            if (!backslash && c == '"')
                done = true;
            else
                word += c;
            break;
        case SingleQuoted:
            if (c == '\'')
                done = true;
            else
                word += c;
            break;
        }
        if (done) {
            result << QString::fromUtf8(word);
            word.clear();
            state = Between;
        }
        backslash = false;
    }
    if (state == Plain)
        result << QString::fromUtf8(word);
    if (complete)
        *complete = state == Between || state == Plain;
    return result;
}

QString ConfigPolicy::problem(const QByteArray& config)
{
    if (config.contains('\0'))
        return QStringLiteral("the configuration holds a NUL byte");
    const QList<QByteArray> lines = config.split('\n');
    QString block; // the inline block being skipped, if any
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const QString where = QStringLiteral(" (line %1)").arg(i + 1);
        if (line.size() > maxLineBytes)
            return QStringLiteral("line too long") + where;
        if (!block.isEmpty()) {
            if (line.trimmed().toLower().startsWith(QStringLiteral("</%1>").arg(block).toUtf8()))
                block.clear();
            continue;
        }
        bool complete = true;
        const QStringList words = ConfigPolicy::words(line, &complete);
        if (!complete)
            return QStringLiteral("unclosed quote") + where;
        if (words.isEmpty())
            continue;
        const QString first = words.at(0);
        if (first.startsWith(QLatin1Char('<')) && first.endsWith(QLatin1Char('>'))) {
            const QString tag = first.mid(1, first.size() - 2).toLower();
            if (words.size() > 1)
                return QStringLiteral("text after %1").arg(first) + where;
            if (tag == QLatin1String("connection") || tag == QLatin1String("/connection"))
                continue;
            if (!inlineBlocks().contains(tag))
                return QStringLiteral("inline block %1 is not allowed").arg(first) + where;
            block = tag;
            continue;
        }
        const QString refused = checkDirective(words);
        if (!refused.isEmpty())
            return refused + where;
    }
    if (!block.isEmpty())
        return QStringLiteral("inline block <%1> is not closed").arg(block);
    return {};
}
