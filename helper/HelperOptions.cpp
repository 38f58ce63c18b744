/*
 * Turns the program's argument list into a checked set of options, or into a text that says why it
 * cannot be used. Names of users and groups are looked up once here, so the result holds numeric
 * ids. The defaults of the struct are handed to the parser and read back from it, so a given and
 * an omitted option take the same path. The checks stop at the first failure, and a request for
 * help also ends without options.
 */
#include "helper/HelperOptions.h"

#include <QCommandLineParser>
#include <QFile>

#include <grp.h>
#include <pwd.h>

namespace {

// Compares with the ASCII range itself, since QChar::isDigit would also accept digits of other
// scripts.
bool allDigits(const QString& text)
{
    // The loop below would let an empty text through as a number.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<uid_t> userId(const QString& text)
{
    // A number is taken as it stands, without asking the account database: "1000" gives 1000 even
    // when no such account exists.
    if (allDigits(text))
        return static_cast<uid_t>(text.toUInt());
    // The entry lies in storage owned by the C library, so the id is copied out before another
    // lookup can overwrite it.
    const passwd* entry = ::getpwnam(QFile::encodeName(text).constData());
    if (!entry)
        return std::nullopt;
    return entry->pw_uid;
}

std::optional<gid_t> groupId(const QString& text)
{
    if (allDigits(text))
        return static_cast<gid_t>(text.toUInt());
    const group* entry = ::getgrnam(QFile::encodeName(text).constData());
    if (!entry)
        return std::nullopt;
    return entry->gr_gid;
}

} // namespace

std::optional<HelperOptions> HelperOptions::fromArguments(const QStringList& arguments, QString* error)
{
    HelperOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vantrel helper stand-in: starts OpenVPN for one user."));
    parser.addHelpOption();
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("Socket to serve."),
                                    QStringLiteral("path"), options.socketPath);
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Served user."),
                                  QStringLiteral("name|uid"));
    const QCommandLineOption group(QStringLiteral("group"), QStringLiteral("Served group."),
                                   QStringLiteral("name|gid"));
    const QCommandLineOption openvpn(QStringLiteral("openvpn"), QStringLiteral("OpenVPN program to run."),
                                     QStringLiteral("path"), options.openvpn);
    const QCommandLineOption journal(
        QStringLiteral("journal"), QStringLiteral("Journal file (default: stderr)."), QStringLiteral("path"));
    const QCommandLineOption stateDir(QStringLiteral("state-dir"),
                                      QStringLiteral("Folder for private copies."), QStringLiteral("path"),
                                      options.stateDir);
    const QCommandLineOption pretend(
        QStringLiteral("pretend-support"),
        QStringLiteral("Answer firewall and time-zone requests as supported (tests)."));
    parser.addOptions({ socket, user, group, openvpn, journal, stateDir, pretend });
    // parse() only reports, while process() would print and end the program itself.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    // The assignment stores the id and tests it at once; an omitted option leaves the field empty.
    if (parser.isSet(user) && !(options.user = userId(parser.value(user)))) {
        *error = QStringLiteral("unknown user %1").arg(parser.value(user));
        return std::nullopt;
    }
    if (parser.isSet(group) && !(options.group = groupId(parser.value(group)))) {
        *error = QStringLiteral("unknown group %1").arg(parser.value(group));
        return std::nullopt;
    }
    // One of the two is enough, but with neither no client could be admitted.
    if (!options.user && !options.group) {
        *error = QStringLiteral("--user or --group is required");
        return std::nullopt;
    }
    options.socketPath = parser.value(socket);
    options.openvpn = parser.value(openvpn);
    options.journal = parser.value(journal);
    options.stateDir = parser.value(stateDir);
    options.pretendSupport = parser.isSet(pretend);
    // The journal path is left out of this check because empty is a valid value there.
    for (const QString& path : { options.socketPath, options.openvpn, options.stateDir }) {
        if (!path.startsWith(QLatin1Char('/'))) {
            *error = QStringLiteral("%1 is not an absolute path").arg(path);
            return std::nullopt;
        }
    }
    return options;
}
