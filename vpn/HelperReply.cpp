/*
 * Converts a reply to its five bytes and back: result 1 with value 258 becomes 01 02 01 00 00, the
 * value starting at the unaligned offset 1.
 */
#include "vpn/HelperReply.h"

#include <QtEndian>

QByteArray HelperReply::encode() const
{
    QByteArray bytes(size, '\0');
    bytes[0] = static_cast<char>(result);
    qToLittleEndian<quint32>(value, bytes.data() + 1);
    return bytes;
}

std::optional<HelperReply> HelperReply::decode(const QByteArray& bytes)
{
    if (bytes.size() != size)
        return std::nullopt;
    HelperReply reply;
    reply.result = static_cast<quint8>(bytes.at(0));
    reply.value = qFromLittleEndian<quint32>(bytes.constData() + 1);
    return reply;
}
