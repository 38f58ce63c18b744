#include "core/SettingsFileCheck.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// The escapes of the INI format that stand for one character.
char simpleEscape(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0;
    }
}

} // namespace

QString SettingsFileCheck::problem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    // A folder cannot be read or replaced by the store; a FIFO would block its reader.
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    if (info.size() > kMaxSize)
        return QStringLiteral("is too large for a settings file (%1 bytes)").arg(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(file.errorString());
    const QByteArray bytes = file.read(kMaxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot be read (%1)").arg(file.errorString());
    return contentProblem(bytes);
}

QString SettingsFileCheck::contentProblem(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if ((c < 0x20 || c > 0x7e) && c != '\n' && c != '\r' && c != '\t')
            return QStringLiteral(
                "holds bytes the settings store never writes (binary data or non-ASCII text)");
    }
    // Every line the store writes ends with a line feed.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        return QStringLiteral("ends in the middle of a line (cut short)");
    if (holdsSerialisedValue(markValueStarts(bytes)))
        return QStringLiteral("holds a serialised value the settings store never writes");
    return {};
}

// The whole file as Qt's reader decodes its values, with every place where a value or a list
// item may begin marked by a line feed. Qt begins one after an "=" or "," outside quotes and skips
// the blanks and quotes that follow; whatever line, section or list a value belongs to, it is a
// stretch of this text. To stay on the safe side an "=", "," or line break always counts as such a
// place, even inside quotes: nothing Qt would deserialise is missed, at the price of taking a text
// that holds ", @Variant(" inside quotes for damage.
QString SettingsFileCheck::markValueStarts(const QByteArray& bytes)
{
    const QChar valueStart = QLatin1Char('\n');
    const QChar neutral = QChar(QChar::ReplacementCharacter);
    QString decoded;
    decoded.reserve(bytes.size());
    bool quoted = false;
    // A character written as an escape is inside a value, never where one begins.
    const auto appendEscaped = [&](ushort code) {
        const bool looksLikeStart
            = code == '=' || code == ',' || code == ' ' || code == '\t' || code == '\n' || code == '\r';
        decoded += looksLikeStart ? neutral : QChar(code);
    };
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const char c = bytes.at(i++);
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '=' || c == ',' || c == '\n' || c == '\r') {
            quoted = false;
            decoded += valueStart;
        } else if (c == ' ' || c == '\t') {
            // Skipped where a value begins, part of the value anywhere else.
            if (quoted || decoded.isEmpty() || decoded.back() != valueStart)
                decoded += neutral;
        } else if (c != '\\') {
            decoded += QLatin1Char(c);
        } else if (i < size) {
            i = decodeEscape(bytes, i, appendEscaped);
        }
    }
    return decoded;
}

// Decodes the escape whose backslash stands before bytes[i]; returns the index after it.
template<typename Append>
int SettingsFileCheck::decodeEscape(const QByteArray& bytes, int i, Append append)
{
    const int size = bytes.size();
    const char escaped = bytes.at(i++);
    if (const char plain = simpleEscape(escaped)) {
        append(ushort(plain));
    } else if (escaped == 'x') {
        // Any number of digits; like Qt's reader, the last four make the character.
        quint32 value = 0;
        const int start = i;
        while (i < size && isHexDigit(bytes.at(i)))
            value = (value << 4) + quint32(hexValue(bytes.at(i++)));
        if (i > start)
            append(ushort(value & 0xffff));
    } else if (isOctalDigit(escaped)) {
        quint32 value = quint32(escaped - '0');
        while (i < size && isOctalDigit(bytes.at(i)))
            value = (value << 3) + quint32(bytes.at(i++) - '0');
        append(ushort(value & 0xffff));
    } else if (escaped == '\n' || escaped == '\r') {
        // A continued line: the line break and its partner stand for nothing.
        if (i < size && (bytes.at(i) == '\n' || bytes.at(i) == '\r') && bytes.at(i) != escaped)
            ++i;
    }
    // Any other escaped character stands for nothing, as in Qt's reader.
    return i;
}

// Qt deserialises a value (or a list item) that begins with "@Variant(" or "@DateTime(" ("@@" is
// the escaped "@" of a text).
bool SettingsFileCheck::holdsSerialisedValue(const QString& marked)
{
    for (const QLatin1String marker : { QLatin1String("@Variant("), QLatin1String("@DateTime(") }) {
        for (int at = marked.indexOf(marker); at >= 0; at = marked.indexOf(marker, at + 1)) {
            if (at == 0 || marked.at(at - 1) == QLatin1Char('\n'))
                return true;
        }
    }
    return false;
}

QString SettingsFileCheck::keepAside(const QString& path)
{
    const QString base = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // A plain rename: QFile's would fall back to copying, which opens the file (a FIFO blocks).
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return {};
    return target;
}
