/*
 * Hands each exchange to one worker thread through a Call on the caller's stack. The caller
 * publishes its address in call_ and sleeps until done is set. serve() takes it, makes the
 * exchange and wakes the caller.
 */
#include "vpn/HelperCallThread.h"

HelperCallThread::HelperCallThread()
    : thread_([this] { serve(); })
{ }

HelperCallThread::~HelperCallThread()
{
    {
        std::lock_guard<std::mutex> locked(lock_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

HelperChannel::Result HelperCallThread::exchange(const QByteArray& request, QByteArray* reply,
                                                 int* systemError, const Interrupter* interrupter)
{
    // Held until the exchange has ended, so a second caller cannot overwrite call_.
    std::lock_guard<std::mutex> myTurn(turn_);
    Call call;
    call.request = &request;
    call.reply = reply;
    call.systemError = systemError;
    call.interrupter = interrupter;
    std::unique_lock<std::mutex> locked(lock_);
    call_ = &call;
    changed_.notify_all();
    changed_.wait(locked, [&call] { return call.done; });
    return call.result;
}

void HelperCallThread::serve()
{
    std::unique_lock<std::mutex> locked(lock_);
    for (;;) {
        changed_.wait(locked, [this] { return quit_ || call_; });
        // A call already handed over is made before the thread ends: its caller is waiting for it.
        if (!call_)
            return;
        Call* call = call_;
        call_ = nullptr;
        // The lock is free during the exchange so that the destructor can set quit_; the Call
        // stays valid because its caller waits for done.
        locked.unlock();
        const HelperChannel::Result result
            = HelperChannel::exchange(*call->request, call->reply, call->systemError, call->interrupter);
        locked.lock();
        call->result = result;
        call->done = true;
        changed_.notify_all();
    }
}
