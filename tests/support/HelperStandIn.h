#pragma once

#include "support/ChildProcess.h"
#include <QString>

// Runs the helper stand-in (program vantrel-helper) for the current user on a socket in the test's
// XDG_RUNTIME_DIR, starting Debian's OpenVPN, and points VANTREL_HELPER_SOCKET at it. Its journal
// (every request, OpenVPN's start, output and end) is a file the test can read.
class HelperStandIn
{
public:
    ~HelperStandIn();

    // False with a reason when the stand-in is not built or does not come up.
    bool start(const QString& folder, QString* error, bool pretendSupport = false);
    void stop();

    qint64 pid() const { return process_.processId(); }
    QString socketPath() const { return socketPath_; }
    QString journalPath() const { return journalPath_; }
    QString journal() const;

private:
    ChildProcess process_;
    QString socketPath_;
    QString journalPath_;
};
