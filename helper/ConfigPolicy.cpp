#include "helper/ConfigPolicy.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QVector>

#include <initializer_list>

namespace {

// OpenVPN reads lines of at most 256 bytes and takes the rest of a longer line as a line of its own.
// Longer lines are refused, so this reader and OpenVPN never disagree on where lines end.
constexpr int maxLineBytes = 250;
constexpr quint32 anyNumber = 999999999;

enum class Kind {
    Keyword, // only the listed keywords
    Number, // a decimal number up to a limit
    Port, // 1..65535
    Host, // a plain host name or IPv4/IPv6 address
    Text, // printable text that OpenVPN only compares (certificate names, option prefixes)
    Cipher, // a cipher or digest name
    CipherList, // an OpenSSL list of names and rules
    Hex, // a key-usage value
    Inline, // "[inline]": the content comes in a block of the directive's name after this line
};

struct Argument
{
    Kind kind;
    QStringList keywords; // accepted as they stand, whatever the kind
    quint32 max = anyNumber;
};

struct Rule
{
    int required = 0; // leading arguments that must be present
    QVector<Argument> arguments; // what may follow the name, in order
    bool repeatLast = false; // the last argument may be repeated (lists of flags)
};

QStringList list(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result << QLatin1String(item);
    return result;
}

Argument keywords(std::initializer_list<const char*> items)
{
    return { Kind::Keyword, list(items) };
}

Argument number(quint32 max = anyNumber)
{
    return { Kind::Number, {}, max };
}

Argument numberOr(const char* keyword)
{
    return { Kind::Number, list({ keyword }) };
}

Argument of(Kind kind, std::initializer_list<const char*> also = {})
{
    return { kind, list(also) };
}

Argument protocol()
{
    return keywords(
        { "udp", "udp4", "udp6", "tcp", "tcp4", "tcp6", "tcp-client", "tcp4-client", "tcp6-client" });
}

Argument routeValue()
{
    return of(Kind::Host, { "vpn_gateway", "net_gateway", "remote_host", "default" });
}

Argument gatewayFlags()
{
    return keywords(
        { "local", "autolocal", "def1", "bypass-dhcp", "bypass-dns", "block-local", "ipv6", "!ipv4" });
}

Rule none()
{
    return {};
}

Rule one(const Argument& argument)
{
    return { 1, { argument } };
}

Rule inlineOnly()
{
    return one(of(Kind::Inline));
}

// What a client configuration needs, from the client's writer and a service's (Windows-oriented)
// template. Each entry is harmless for an OpenVPN that runs as root: none names a file, a folder or
// a program, and none changes who OpenVPN runs as or where it writes.
const QHash<QString, Rule>& rules()
{
    static const QHash<QString, Rule> table = {
        // Role and transport.
        { QStringLiteral("client"), none() },
        { QStringLiteral("tls-client"), none() },
        { QStringLiteral("pull"), none() },
        { QStringLiteral("dev"), one(keywords({ "tun", "tap", "null" })) },
        { QStringLiteral("dev-type"), one(keywords({ "tun", "tap" })) },
        { QStringLiteral("proto"), one(protocol()) },
        { QStringLiteral("remote"), { 1, { of(Kind::Host), of(Kind::Port), protocol() } } },
        { QStringLiteral("remote-random"), none() },
        { QStringLiteral("remote-random-hostname"), none() },
        { QStringLiteral("resolv-retry"), one(numberOr("infinite")) },
        { QStringLiteral("port"), one(of(Kind::Port)) },
        { QStringLiteral("rport"), one(of(Kind::Port)) },
        { QStringLiteral("nobind"), none() },
        { QStringLiteral("float"), none() },
        { QStringLiteral("fast-io"), none() },
        { QStringLiteral("socket-flags"), { 1, { keywords({ "TCP_NODELAY" }) }, true } },
        { QStringLiteral("sndbuf"), one(number()) },
        { QStringLiteral("rcvbuf"), one(number()) },
        { QStringLiteral("connect-retry"), { 1, { number(), number() } } },
        { QStringLiteral("connect-retry-max"), one(number()) },
        { QStringLiteral("connect-timeout"), one(number()) },
        { QStringLiteral("server-poll-timeout"), one(number()) },
        { QStringLiteral("explicit-exit-notify"), { 0, { number() } } },
        { QStringLiteral("ping"), one(number()) },
        { QStringLiteral("ping-restart"), one(number()) },
        { QStringLiteral("keepalive"), { 2, { number(), number() } } },
        { QStringLiteral("ping-timer-rem"), none() },
        { QStringLiteral("persist-key"), none() },
        { QStringLiteral("persist-tun"), none() },
        // Tunnel device, addresses and routes.
        { QStringLiteral("tun-mtu"), { 1, { number(), number() } } },
        { QStringLiteral("tun-mtu-extra"), one(number()) },
        { QStringLiteral("link-mtu"), one(number()) },
        { QStringLiteral("mssfix"), { 0, { number(), keywords({ "mtu", "fixed" }) } } },
        { QStringLiteral("fragment"), { 1, { number(), keywords({ "mtu" }) } } },
        { QStringLiteral("mtu-disc"), one(keywords({ "no", "maybe", "yes" })) },
        { QStringLiteral("txqueuelen"), one(number()) },
        { QStringLiteral("topology"), one(keywords({ "subnet", "net30", "p2p" })) },
        { QStringLiteral("tun-ipv6"), none() },
        { QStringLiteral("block-ipv6"), none() },
        { QStringLiteral("ifconfig-noexec"), none() },
        { QStringLiteral("route-noexec"), none() },
        { QStringLiteral("route-nopull"), none() },
        { QStringLiteral("route"), { 1, { routeValue(), routeValue(), routeValue(), numberOr("default") } } },
        { QStringLiteral("route-gateway"), one(of(Kind::Host, { "dhcp" })) },
        { QStringLiteral("route-metric"), one(number()) },
        { QStringLiteral("route-delay"), { 0, { number(), number() } } },
        { QStringLiteral("redirect-gateway"), { 0, { gatewayFlags() }, true } },
        { QStringLiteral("redirect-private"), { 0, { gatewayFlags() }, true } },
        { QStringLiteral("dhcp-option"),
          { 1,
            { keywords({ "DOMAIN", "ADAPTER_DOMAIN_SUFFIX", "DNS", "DNS6", "WINS", "NBDD", "NTP", "NBT",
                         "NBS", "DISABLE-NBT", "DOMAIN-SEARCH" }),
              of(Kind::Host) } } },
        { QStringLiteral("pull-filter"),
          { 2, { keywords({ "accept", "ignore", "reject" }), of(Kind::Text) } } },
        // Keys, certificates and the TLS channel: content only inline.
        { QStringLiteral("ca"), inlineOnly() },
        { QStringLiteral("cert"), inlineOnly() },
        { QStringLiteral("key"), inlineOnly() },
        { QStringLiteral("extra-certs"), inlineOnly() },
        { QStringLiteral("tls-crypt"), inlineOnly() },
        { QStringLiteral("tls-crypt-v2"), inlineOnly() },
        { QStringLiteral("tls-auth"), { 1, { of(Kind::Inline), keywords({ "0", "1" }) } } },
        { QStringLiteral("key-direction"), one(keywords({ "0", "1" })) },
        { QStringLiteral("remote-cert-tls"), one(keywords({ "server" })) },
        { QStringLiteral("ns-cert-type"), one(keywords({ "server" })) },
        { QStringLiteral("remote-cert-ku"), { 1, { of(Kind::Hex) }, true } },
        { QStringLiteral("remote-cert-eku"), one(of(Kind::Text)) },
        { QStringLiteral("verify-x509-name"),
          { 1, { of(Kind::Text), keywords({ "subject", "name", "name-prefix" }) } } },
        { QStringLiteral("cipher"), one(of(Kind::Cipher)) },
        { QStringLiteral("data-ciphers"), one(of(Kind::CipherList)) },
        { QStringLiteral("ncp-ciphers"), one(of(Kind::CipherList)) },
        { QStringLiteral("data-ciphers-fallback"), one(of(Kind::Cipher)) },
        { QStringLiteral("auth"), one(of(Kind::Cipher)) },
        { QStringLiteral("tls-cipher"), one(of(Kind::CipherList)) },
        { QStringLiteral("tls-ciphersuites"), one(of(Kind::CipherList)) },
        { QStringLiteral("tls-groups"), one(of(Kind::CipherList)) },
        { QStringLiteral("tls-version-min"),
          { 1, { keywords({ "1.0", "1.1", "1.2", "1.3" }), keywords({ "or-highest" }) } } },
        { QStringLiteral("tls-version-max"), one(keywords({ "1.0", "1.1", "1.2", "1.3" })) },
        { QStringLiteral("tls-cert-profile"),
          one(keywords({ "legacy", "preferred", "suiteb", "insecure" })) },
        { QStringLiteral("reneg-sec"), { 1, { number(), number() } } },
        { QStringLiteral("reneg-bytes"), one(number()) },
        { QStringLiteral("reneg-pkts"), one(number()) },
        { QStringLiteral("hand-window"), one(number()) },
        { QStringLiteral("tls-timeout"), one(number()) },
        { QStringLiteral("compress"),
          { 0, { keywords({ "lzo", "lz4", "lz4-v2", "stub", "stub-v2", "migrate" }) } } },
        { QStringLiteral("comp-lzo"), { 0, { keywords({ "yes", "no", "adaptive" }) } } },
        { QStringLiteral("allow-compression"), one(keywords({ "yes", "no", "asym" })) },
        // Credentials: asked for on the management interface (or inline), never read from a file.
        { QStringLiteral("auth-user-pass"), none() },
        { QStringLiteral("auth-nocache"), none() },
        { QStringLiteral("auth-retry"), one(keywords({ "none", "nointeract", "interact" })) },
        { QStringLiteral("push-peer-info"), none() },
        // Logging, and no scripts (the helper adds --script-security 1 after the configuration).
        { QStringLiteral("verb"), one(number(11)) },
        { QStringLiteral("mute"), one(number()) },
        { QStringLiteral("mute-replay-warnings"), none() },
        { QStringLiteral("script-security"), one(keywords({ "0", "1" })) },
        // Windows-only settings of a service's template: unknown to OpenVPN here, so nothing at all
        // (with ignore-unknown-option naming them), and harmless where they do mean something.
        { QStringLiteral("block-outside-dns"), none() },
        { QStringLiteral("register-dns"), none() },
        { QStringLiteral("dhcp-renew"), none() },
        { QStringLiteral("dhcp-release"), none() },
        { QStringLiteral("show-net-up"), none() },
        { QStringLiteral("ip-win32"),
          { 1, { keywords({ "manual", "netsh", "ipapi", "dynamic" }), number(), number() } } },
        { QStringLiteral("route-method"), one(keywords({ "adaptive", "ipapi", "exe" })) },
        { QStringLiteral("tap-sleep"), one(number(255)) },
        { QStringLiteral("windows-driver"), one(keywords({ "tap-windows6", "wintun", "ovpn-dco" })) },
    };
    return table;
}

// Directives with rules of their own (see checkSetenv and checkIgnoreList).
const QString setenvName = QStringLiteral("setenv");
const QString ignoreName = QStringLiteral("ignore-unknown-option");

// Inline blocks: the content of keys, certificates and credentials, and <connection>, whose content
// is a configuration of its own.
const QStringList& inlineBlocks()
{
    static const QStringList names = list(
        { "ca", "cert", "key", "extra-certs", "tls-auth", "tls-crypt", "tls-crypt-v2", "auth-user-pass" });
    return names;
}
const QString connectionBlock = QStringLiteral("connection");

bool matches(const char* pattern, const QString& value)
{
    // A handful of fixed patterns: compiled once each.
    static QHash<const char*, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.insert(pattern,
                             QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))));
    return it->match(value).hasMatch();
}

bool accepts(const Argument& argument, const QString& value)
{
    if (argument.keywords.contains(value))
        return true;
    switch (argument.kind) {
    case Kind::Keyword:
        return false;
    case Kind::Number:
        return matches("[0-9]{1,9}", value) && value.toUInt() <= argument.max;
    case Kind::Port:
        return matches("[0-9]{1,5}", value) && value.toUInt() >= 1 && value.toUInt() <= 65535;
    case Kind::Host:
        // Letters, digits, dots, dashes, and colons of IPv6: nothing a path or an option could hide in.
        return matches("[A-Za-z0-9:][A-Za-z0-9.:-]{0,252}", value);
    case Kind::Text:
        return matches("[\\x{20}-\\x{7e}]{1,200}", value);
    case Kind::Cipher:
        return matches("[A-Za-z0-9][A-Za-z0-9_-]{0,63}", value);
    case Kind::CipherList:
        return matches("[A-Za-z0-9_:+!@=.-]{1,200}", value);
    case Kind::Hex:
        return matches("[0-9A-Fa-f]{1,4}", value);
    case Kind::Inline:
        return value == QLatin1String("[inline]");
    }
    return false;
}

QString at(int line)
{
    return QStringLiteral(" (line %1)").arg(line);
}

// What one configuration (the file, or the content of a <connection> block) has promised: a
// directive given as "[inline]" must be followed by its block, else OpenVPN would open a file
// named "[inline]".
struct Scope
{
    QMap<QString, int> pendingInline; // directive -> line of its "[inline]"
};

QString checkDirective(const QStringList& words, int line, Scope* scope);

QString checkArguments(const QString& name, const Rule& rule, const QStringList& arguments, int line,
                       Scope* scope)
{
    const int count = arguments.size();
    const bool tooMany = count > rule.arguments.size() && !rule.repeatLast;
    if (count < rule.required || tooMany) {
        const int most = rule.arguments.size();
        return QStringLiteral("directive '%1' takes %2 arguments, not %3")
                   .arg(name,
                        rule.repeatLast             ? QStringLiteral("at least %1").arg(rule.required)
                            : rule.required == most ? QString::number(most)
                                                    : QStringLiteral("%1 to %2").arg(rule.required).arg(most))
                   .arg(count)
            + at(line);
    }
    for (int i = 0; i < count; ++i) {
        const Argument& argument = rule.arguments.at(qMin(i, rule.arguments.size() - 1));
        if (!accepts(argument, arguments.at(i))) {
            const QString hint = argument.kind == Kind::Inline
                ? QStringLiteral("; keys and certificates come only inline, as a <%1> block").arg(name)
                : QString();
            return QStringLiteral("directive '%1' does not accept '%2'%3").arg(name, arguments.at(i), hint)
                + at(line);
        }
        if (argument.kind == Kind::Inline)
            scope->pendingInline.insert(name, line);
    }
    return {};
}

// "setenv opt X ..." applies X as a directive (OpenVPN only warns when it does not know X); any
// other variable is passed to programs OpenVPN runs (its ip and route commands too), so only a
// variable that service templates set and that no program reads is accepted.
QString checkSetenv(const QStringList& words, int line, Scope* scope)
{
    if (words.size() >= 3 && words.at(1) == QLatin1String("opt"))
        return checkDirective(words.mid(2), line, scope);
    if (words.size() == 3 && words.at(1) == QLatin1String("CLIENT_CERT")
        && (words.at(2) == QLatin1String("0") || words.at(2) == QLatin1String("1")))
        return {};
    return QStringLiteral("directive 'setenv' is allowed only as 'setenv CLIENT_CERT 0|1' or 'setenv opt' "
                          "with an allowed directive")
        + at(line);
}

// The names OpenVPN is told to skip when it does not know them must be harmless themselves.
QString checkIgnoreList(const QStringList& words, int line)
{
    if (words.size() < 2)
        return QStringLiteral("directive '%1' names no directive").arg(ignoreName) + at(line);
    for (const QString& name : words.mid(1)) {
        if (!rules().contains(name))
            return QStringLiteral("directive '%1' names '%2', which is not an allowed directive")
                       .arg(ignoreName, name)
                + at(line);
    }
    return {};
}

QString checkDirective(const QStringList& words, int line, Scope* scope)
{
    const QString& name = words.at(0);
    if (name == setenvName)
        return checkSetenv(words, line, scope);
    if (name == ignoreName)
        return checkIgnoreList(words, line);
    const auto rule = rules().constFind(name);
    if (rule == rules().constEnd())
        return QStringLiteral("directive '%1' is not allowed").arg(name) + at(line);
    return checkArguments(name, *rule, words.mid(1), line, scope);
}

// OpenVPN takes "--name" as "name" on a configuration line.
QString withoutDashes(const QString& word)
{
    return word.size() >= 3 && word.startsWith(QLatin1String("--")) ? word.mid(2) : word;
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\0';
}

// An inline block ends at the first line that starts, after blanks, with its closing tag.
int closingLine(const QList<QByteArray>& lines, int from, int end, const QString& tag)
{
    const QByteArray closing = "</" + tag.toUtf8() + '>';
    for (int i = from; i < end; ++i) {
        const QByteArray& line = lines.at(i);
        int start = 0;
        while (start < line.size() && blank(line.at(start)))
            ++start;
        if (line.mid(start).startsWith(closing))
            return i;
    }
    return -1;
}

// Checks lines [first, end): the whole file, or the content of a <connection> block (lines are
// numbered as in the file).
QString checkLines(const QList<QByteArray>& lines, int first, int end, bool inConnection)
{
    Scope scope;
    for (int i = first; i < end; ++i) {
        const int number = i + 1;
        bool complete = true;
        QStringList words = ConfigPolicy::words(lines.at(i), &complete);
        if (!complete)
            return QStringLiteral("a quote is left open or a backslash is misplaced") + at(number);
        if (words.isEmpty())
            continue;
        words[0] = withoutDashes(words.at(0));
        const QString& head = words.at(0);
        if (words.size() > 1 || head.size() < 2 || !head.startsWith(QLatin1Char('<'))
            || !head.endsWith(QLatin1Char('>'))) {
            const QString refused = checkDirective(words, number, &scope);
            if (!refused.isEmpty())
                return refused;
            continue;
        }
        const QString tag = head.mid(1, head.size() - 2);
        const bool connection = tag == connectionBlock && !inConnection;
        if (!connection && !inlineBlocks().contains(tag))
            return QStringLiteral("inline block <%1> is not allowed").arg(tag) + at(number);
        const int closing = closingLine(lines, i + 1, end, tag);
        if (closing < 0)
            return QStringLiteral("inline block <%1> is not closed").arg(tag) + at(number);
        if (connection) {
            const QString refused = checkLines(lines, i + 1, closing, true);
            if (!refused.isEmpty())
                return refused;
        }
        scope.pendingInline.remove(tag);
        i = closing;
    }
    if (!scope.pendingInline.isEmpty()) {
        const QString name = scope.pendingInline.firstKey();
        return QStringLiteral("directive '%1' says [inline] but no <%1> block follows").arg(name)
            + at(scope.pendingInline.value(name));
    }
    return {};
}

} // namespace

QStringList ConfigPolicy::allowedDirectives()
{
    QStringList names = rules().keys();
    names << setenvName << ignoreName;
    names.sort();
    return names;
}

QStringList ConfigPolicy::words(const QByteArray& line, bool* complete)
{
    // The same states as OpenVPN's reader: a quote opens only at the start of a word and ends it, a
    // backslash escapes the next byte outside single quotes, '#' or ';' at a word start ends the
    // line. The line ends at its first NUL, which counts as a blank, as in OpenVPN.
    enum State { Between, Plain, DoubleQuoted, SingleQuoted };
    State state = Between;
    bool backslash = false;
    QStringList result;
    QByteArray word;
    auto finish = [&](bool ok) {
        if (complete)
            *complete = ok;
        return result;
    };
    const int nul = line.indexOf('\0');
    const int end = nul < 0 ? line.size() : nul;
    for (int i = 0; i <= end; ++i) {
        const char c = i < end ? line.at(i) : '\0';
        if (!backslash && c == '\\' && state != SingleQuoted) {
            backslash = true;
            continue;
        }
        char out = 0;
        bool done = false;
        switch (state) {
        case Between:
            if (blank(c))
                break;
            if (c == ';' || c == '#')
                return finish(true);
            if (!backslash && c == '"')
                state = DoubleQuoted;
            else if (!backslash && c == '\'')
                state = SingleQuoted;
            else {
                out = c;
                state = Plain;
            }
            break;
        case Plain:
            if (!backslash && blank(c))
                done = true;
            else
                out = c;
            break;
        case DoubleQuoted:
            if (!backslash && c == '"')
                done = true;
            else
                out = c;
            break;
        case SingleQuoted:
            if (c == '\'')
                done = true;
            else
                out = c;
            break;
        }
        if (done) {
            result << QString::fromUtf8(word);
            word.clear();
            state = Between;
        }
        // OpenVPN refuses the line when a backslash escapes anything else.
        if (backslash && out && out != '\\' && out != '"' && !blank(out))
            return finish(false);
        backslash = false;
        if (out)
            word += out;
    }
    return finish(state == Between);
}

QString ConfigPolicy::problem(const QByteArray& config)
{
    if (config.contains('\0'))
        return QStringLiteral("the configuration holds a NUL byte");
    // Lines keep their line feed, as OpenVPN reads them.
    QList<QByteArray> lines;
    for (int start = 0; start < config.size();) {
        const int feed = config.indexOf('\n', start);
        const int next = feed < 0 ? config.size() : feed + 1;
        lines << config.mid(start, next - start);
        if (next - start - (feed < 0 ? 0 : 1) > maxLineBytes)
            return QStringLiteral("line too long") + at(lines.size());
        start = next;
    }
    // OpenVPN skips a UTF-8 byte order mark at the start of the file.
    if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF"))
        lines.first().remove(0, 3);
    return checkLines(lines, 0, lines.size(), false);
}
