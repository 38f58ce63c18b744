/*
 * Builds the fixed-size records that ask the helper for work and reads them back with checks. Each
 * builder starts from a zeroed record with the command number and fills in that command's fields,
 * or returns an empty array. decode() reads the same offsets and gives a result only if every
 * field it reads is well formed. A change to an offset, a limit or the option order therefore has
 * to be made on both sides.
 */
#include "vpn/HelperRequest.h"

#include <QTextCodec>
#include <QtEndian>

namespace {

constexpr int textOffsetAfterFlag = 5;
constexpr int addressOffset = 4;

QByteArray emptyRecord(quint32 command)
{
    QByteArray record(HelperRequest::size, '\0');
    qToLittleEndian<quint32>(command, record.data());
    return record;
}

// Writes the text as UTF-16LE at the offset; the record is already zero, so the terminator is there.
bool putUtf16(QByteArray& record, int offset, const QString& text, int maxUnits)
{
    // size() counts UTF-16 units, so a character outside the basic plane uses two. The limits
    // leave room for the terminator: 15999 address units from offset 4 end at 32002, and the two
    // NUL bytes fill 32002 and 32003, just before the options.
    if (text.size() > maxUnits || text.contains(QChar(0)))
        return false;
    char* out = record.data() + offset;
    for (const QChar c : text) {
        qToLittleEndian<quint16>(c.unicode(), out);
        out += 2;
    }
    return true;
}

bool validUtf16(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            // The low half was checked with its high half, so it is skipped; met alone, it would
            // be refused.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// The text that starts at the offset and ends at a two-byte NUL no later than the field's end.
std::optional<QString> getUtf16(const QByteArray& record, int offset, int maxUnits)
{
    QString text;
    // The bound is inclusive because a text of full length has its terminator at index maxUnits.
    // For a command line that is offset 5 + 2 * 16001 = 32007, the record's last two bytes.
    for (int unit = 0; unit <= maxUnits; ++unit) {
        const quint16 value = qFromLittleEndian<quint16>(record.constData() + offset + 2 * unit);
        if (value == 0)
            return validUtf16(text) ? std::optional<QString>(text) : std::nullopt;
        text.append(QChar(value));
    }
    return std::nullopt;
}

std::optional<QString> getUtf8(const QByteArray& record, int offset, int maxBytes)
{
    const int end = record.indexOf('\0', offset);
    if (end < 0 || end - offset > maxBytes)
        return std::nullopt;
    QTextCodec::ConverterState state;
    const QString text
        = QTextCodec::codecForName("UTF-8")->toUnicode(record.constData() + offset, end - offset, &state);
    // invalidChars counts malformed input and remainingChars a sequence cut off at the end; either
    // one refuses the text.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    return text;
}

std::optional<bool> getFlag(const QByteArray& record, int offset)
{
    const char byte = record.at(offset);
    if (byte != 0 && byte != 1)
        return std::nullopt;
    return byte == 1;
}

} // namespace

QByteArray HelperRequest::startProgram(const QString& commandLine, bool launchFlag)
{
    QByteArray record = emptyRecord(StartProgram);
    record[4] = launchFlag ? 1 : 0;
    if (!putUtf16(record, textOffsetAfterFlag, commandLine, maxCommandLineUnits))
        return {};
    return record;
}

QByteArray HelperRequest::firewall(Command command, const QString& addresses, const FirewallOptions& options)
{
    if (command != EnableFirewall && command != UpdateFirewall)
        return {};
    QByteArray record = emptyRecord(command);
    if (!putUtf16(record, addressOffset, addresses, maxAddressUnits))
        return {};
    // Same order as targets in decode(); swapping two here alone would switch the wrong options on
    // the helper's side.
    const bool bytes[] = { options.killConnect, options.iPv6LeakProtect, options.allowLocalDevices,
                           options.changeTimezone, options.blockDNS };
    for (int i = 0; i < 5; ++i)
        record[optionsOffset + i] = bytes[i] ? 1 : 0;
    return record;
}

QByteArray HelperRequest::timezone(bool restore, const QString& zone)
{
    // The limit applies to encoded bytes, not characters: "é" takes two.
    const QByteArray utf8 = zone.toUtf8();
    if (utf8.size() > maxZoneBytes || utf8.contains('\0'))
        return {};
    QByteArray record = emptyRecord(ChangeTimezone);
    record[4] = restore ? 1 : 0;
    // Replacing as many bytes as are written keeps the record at its fixed size, and the zero
    // after them ends the text.
    record.replace(textOffsetAfterFlag, utf8.size(), utf8);
    return record;
}

QByteArray HelperRequest::bare(Command command)
{
    switch (command) {
    case DisableFirewall:
    case FirewallSupported:
    case Command6:
    case TimezoneChangeSupported:
        return emptyRecord(command);
    default:
        return {};
    }
}

std::optional<HelperRequest> HelperRequest::decode(const QByteArray& record)
{
    // The fixed offsets read below are in range only for a full-size record.
    if (record.size() != size)
        return std::nullopt;
    HelperRequest request;
    const quint32 number = qFromLittleEndian<quint32>(record.constData());
    switch (number) {
    case StartProgram: {
        const auto flag = getFlag(record, 4);
        const auto line = getUtf16(record, textOffsetAfterFlag, maxCommandLineUnits);
        if (!flag || !line)
            return std::nullopt;
        request.launchFlag = *flag;
        request.commandLine = *line;
        break;
    }
    case EnableFirewall:
    case UpdateFirewall: {
        const auto list = getUtf16(record, addressOffset, maxAddressUnits);
        if (!list)
            return std::nullopt;
        request.addresses = *list;
        bool* const targets[] = { &request.options.killConnect, &request.options.iPv6LeakProtect,
                                  &request.options.allowLocalDevices, &request.options.changeTimezone,
                                  &request.options.blockDNS };
        for (int i = 0; i < 5; ++i) {
            const auto flag = getFlag(record, optionsOffset + i);
            if (!flag)
                return std::nullopt;
            *targets[i] = *flag;
        }
        break;
    }
    case ChangeTimezone: {
        const auto flag = getFlag(record, 4);
        const auto zone = getUtf8(record, textOffsetAfterFlag, maxZoneBytes);
        if (!flag || !zone)
            return std::nullopt;
        request.restore = *flag;
        request.zone = *zone;
        break;
    }
    case DisableFirewall:
    case FirewallSupported:
    case Command6:
    case TimezoneChangeSupported:
        break;
    default:
        return std::nullopt;
    }
    // The cast comes after the switch, which has let only known command numbers through.
    request.command = static_cast<Command>(number);
    return request;
}
