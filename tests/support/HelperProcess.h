#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the vantrel-helper program for a test: socket, journal and private folder in a temporary
// folder under XDG_RUNTIME_DIR, VANTREL_HELPER_SOCKET pointed at the socket. Stopped (SIGTERM) by
// stop() or the destructor.
class HelperProcess
{
public:
    HelperProcess();
    ~HelperProcess();

    // The helper program; empty when the build has none.
    static QString binary();

    // Starts the helper serving the current user (--user <euid>) unless the arguments name a user or
    // group, with --socket, --journal and --state-dir in the temporary folder, and waits for "ready".
    bool start(const QStringList& arguments = {});
    // SIGTERM, then waits for the exit. True when it ended by itself with code 0.
    bool stop();

    qint64 pid() const { return process_.processId(); }
    QString folder() const { return dir_.path(); }
    QString socketPath() const;
    QString journalPath() const;
    QString stateDir() const;
    QString errorOutput() const { return errors_; }

    // The journal lines of one event (all lines when empty), and the key=value fields of a line.
    QStringList journal(const QString& event = QString()) const;
    static QMap<QString, QString> fields(const QString& line);
    // Waits until a journal line of the event holds the text.
    bool waitForJournal(const QString& event, const QString& text, int timeoutMs = 5000) const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString errors_;
};
