/*
 * Turns a service reply into a flat list of elements in one streaming pass. read() follows the
 * nesting depth and opens an entry for each child of the root; a "vpn" child goes to readServer,
 * which decodes its Base64 attributes into a ServerInfo, while other children keep theirs
 * undecoded. base64Text and base64Bytes share one decoder and differ in the buffer they fill and
 * in how they treat a NUL.
 */
#include "api/ReplyDocument.h"

#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <cstring>

namespace {

int base64Digit(ushort ch)
{
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9')
        return ch - '0' + 52;
    if (ch == '+')
        return 62;
    if (ch == '/')
        return 63;
    return -1;
}

// Decodes straight from the UTF-16 text: no Latin-1 copy in between. Anything outside the
// alphabet ("=", line breaks, non-Latin characters) is skipped, as QByteArray::fromBase64 does.
template<typename Out>
void decodeInto(QStringView text, Out& out)
{
    out.reserve((text.size() * 3) / 4 + 1);
    uint buffer = 0;
    int bits = 0;
    for (const QChar ch : text) {
        const int digit = base64Digit(ch.unicode());
        if (digit < 0)
            continue;
        // Six bits enter per digit and a byte leaves once eight are held: "TW" gives 19 and 22, so
        // buffer is 1238 with 12 bits; 1238 >> 4 is 77, "M", and the low 4 bits, 6, wait for the
        // next digit. Fewer than eight bits left at the end are dropped.
        buffer = (buffer << 6) | uint(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char(buffer >> bits));
            buffer &= (1u << bits) - 1;
        }
    }
}

// "0" first means none offered; empty entries are dropped, so an empty list means "not offered".
QStringList portList(const QString& text)
{
    QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Keeping empty parts means the list has at least one entry even for empty text, so first() is
    // valid. "0,443" gives no ports, ",443" gives just 443.
    if (parts.first() == QLatin1String("0"))
        return {};
    parts.removeAll(QString());
    return parts;
}

} // namespace

QByteArray ReplyDocument::base64Bytes(QStringView text)
{
    QByteArray bytes;
    decodeInto(text, bytes);
    return bytes;
}

QString ReplyDocument::base64Text(QStringView text)
{
    QVarLengthArray<char, 256> bytes;
    decodeInto(text, bytes);
    // The decoded bytes have no terminator, so the search for a NUL is bounded by their count.
    const int size = int(strnlen(bytes.constData(), size_t(bytes.size())));
    return QString::fromUtf8(bytes.constData(), size);
}

void ReplyDocument::readServer(const QXmlStreamAttributes& attributes, ServerInfo* server)
{
    // A missing attribute reads as empty text.
    QString tcp;
    QString udp;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef name = attribute.qualifiedName();
        const QStringView value(attribute.value());
        if (name == QLatin1String("name"))
            server->name = base64Text(value);
        else if (name == QLatin1String("ip"))
            server->ip = base64Text(value);
        else if (name == QLatin1String("tcp"))
            tcp = base64Text(value);
        else if (name == QLatin1String("udp"))
            udp = base64Text(value);
        else if (name == QLatin1String("ssl"))
            server->sslPort = base64Bytes(value).toInt();
        else if (name == QLatin1String("flag"))
            server->flag = base64Text(value);
        else if (name == QLatin1String("user"))
            server->user = base64Text(value);
        else if (name == QLatin1String("group"))
            server->type = base64Bytes(value).toInt() == 2 ? 2 : 1;
        else if (name == QLatin1String("sni"))
            server->sni = base64Text(value);
    }
    // Set after the loop because attributes may come in any order.
    server->title = server->name;
    server->tcpPorts = portList(tcp);
    server->udpPorts = portList(udp);
    server->ping = 0;
    server->favorite = false;
    server->protocol = 4;
}

bool ReplyDocument::read(const QByteArray& body)
{
    elements_.clear();
    QXmlStreamReader reader(body);
    // Tags are matched by their name as written, prefix and all.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    Element* current = nullptr;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 2) {
                elements_.append(Element());
                // Appending may move the entries, so the pointer is taken afresh for each one.
                current = &elements_.last();
                current->tag = reader.qualifiedName().toString();
                if (current->tag == QLatin1String("vpn"))
                    readServer(reader.attributes(), &current->server);
                else
                    current->attributes = reader.attributes();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 1)
                current = nullptr;
            break;
        case QXmlStreamReader::Characters:
            // Nested text counts too, since current stays set until depth is back at 1; text
            // directly under the root is dropped.
            if (current)
                current->text += reader.text();
            break;
        default:
            break;
        }
    }
    // An error can surface after entries were added, so the partial list is discarded.
    if (reader.hasError()) {
        elements_.clear();
        return false;
    }
    return true;
}
