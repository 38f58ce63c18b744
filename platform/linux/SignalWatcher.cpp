/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a pipe. The handler writes the signal
 * number as one byte; the notifier on the read end then has the event loop call onReadable, which
 * emits terminationRequested outside the handler. Nothing is delivered before install.
 */
#include "platform/SignalWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeFds[2] = { -1, -1 };
const int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

void onSignal(int number)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    const ssize_t ignored = ::write(pipeFds[1], &byte, 1);
    (void)ignored;
    errno = savedErrno;
}

} // namespace

SignalWatcher::SignalWatcher(QObject* parent)
    : QObject(parent)
{ }

SignalWatcher::~SignalWatcher()
{
    if (!notifier_)
        return;
    // Back to the default, so that a later signal ends the program rather than writing to a pipe
    // nobody reads.
    for (const int number : kSignals)
        ::signal(number, SIG_DFL);
}

bool SignalWatcher::install()
{
    // Non-blocking, so a full pipe cannot hang the handler and the loop in onReadable ends once
    // the pipe is empty.
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalWatcher::onReadable);
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Handlers go in last: the pipe must exist before the first signal.
    for (const int number : kSignals) {
        if (::sigaction(number, &action, nullptr) != 0)
            return false;
    }
    return true;
}

void SignalWatcher::onReadable()
{
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1)
        emit terminationRequested(byte);
}
