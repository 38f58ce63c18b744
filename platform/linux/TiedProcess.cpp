#include "platform/TiedProcess.h"

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

TiedProcess::TiedProcess(QObject* parent)
    : QProcess(parent)
    , parentPid_(::getpid())
{ }

// Runs in the child between fork and exec: only system calls.
void TiedProcess::setupChildProcess()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent died before the tie was made: nobody would ever end this program.
    if (::getppid() != parentPid_)
        ::_exit(127);
}
