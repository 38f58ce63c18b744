#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One entry per reader of outside input: each hands the bytes to the program's own code, as the
// program would at run time, and aborts when an oracle finds a result that must never happen. The
// fuzzers call these, and the normal test suite replays every input a fuzzer once crashed on.
// The entries write only below HOME and the XDG folders, which the caller keeps apart.
class FuzzEntries
{
public:
    static QStringList targets();
    // Runs the named target on data; false for an unknown name.
    static bool run(const QString& target, const QByteArray& data);

private:
    static void apiReply(const QByteArray& data);
    static void managementStream(const QByteArray& data);
    static void helperRequest(const QByteArray& data);
    static void launchLine(const QByteArray& data);
    static void configPolicy(const QByteArray& data);
    static void pingOutput(const QByteArray& data);
    static void settingsFile(const QByteArray& data);
    static void installerSignature(const QByteArray& data);
};
