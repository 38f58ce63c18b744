#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The helper's 5-byte answer: a result byte (0 = no / failed, anything else = yes / done) and an
// unsigned 32-bit little-endian value.
struct HelperReply
{
    static constexpr int size = 5;

    quint8 result = 0;
    quint32 value = 0;

    bool succeeded() const { return result != 0; }

    QByteArray encode() const;
    // Exactly 5 bytes, or nothing.
    static std::optional<HelperReply> decode(const QByteArray& bytes);
};
