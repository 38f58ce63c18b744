#pragma once

#include <QByteArray>
#include <QString>

// Looks at a settings file before Qt's INI reader is given it. That reader trusts what it reads: a
// value written as "@Variant(...)" is deserialised as it stands, and a damaged one can claim a
// list of billions of items (std::bad_alloc, the program aborts) or nest lists deep enough to
// overflow the stack; a FIFO in place of the file blocks it for ever. The store writes only texts,
// lists of texts, bytes, booleans and integers, so the check accepts only what such a file can
// hold: printable ASCII (Qt escapes everything else), whole lines, and no serialised value.
class SettingsFileCheck
{
public:
    // Larger than any store this program writes by far.
    static constexpr qint64 kMaxSize = 64 * 1024 * 1024;

    // Why the file at path must not be read, as words that follow its name ("is not a regular
    // file"); empty when it may be read or when there is nothing at path.
    static QString problem(const QString& path);

    // Renames whatever stands at path to a name beside it that is not taken yet, so that nothing
    // of it is lost. Returns the new path, or empty when it cannot be renamed.
    static QString keepAside(const QString& path);

private:
    static QString contentProblem(const QByteArray& bytes);
    static QString markValueStarts(const QByteArray& bytes);
    template<typename Append>
    static int decodeEscape(const QByteArray& bytes, int i, Append append);
    static bool holdsSerialisedValue(const QString& marked);
};
