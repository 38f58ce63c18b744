#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The system ping command: how it is called and how its output is read.
namespace Ping {

// The program to run, found through the search path. VANTREL_PING_PROGRAM names another program
// that takes the same arguments (tests point it at a local stand-in).
QString program();

// Two echo requests to host, numeric output, each request waiting at most replyWaitMs for its
// reply. The host is always the last argument and is never read as an option.
QStringList arguments(const QString& host, int replyWaitMs);

// The environment the program runs in: its output must come in the form replyTime() reads.
QProcessEnvironment environment();

// Runs program() with arguments(host, replyWaitMs) in environment() and returns what it wrote to
// its standard output; a run that lasts longer than runLimitMs is killed and what it wrote so far
// is returned. The program is spawned without copying the caller's page tables, so that a large
// process can start many of them cheaply. Empty when the program cannot be started.
QByteArray run(const QString& host, int replyWaitMs, int runLimitMs);

// The round-trip time in milliseconds of the first reply line of the output, or nothing when
// the output holds none (no reply, unknown host, "time<1ms", garbage).
std::optional<double> replyTime(const QByteArray& output);

} // namespace Ping
