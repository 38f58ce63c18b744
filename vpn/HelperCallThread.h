#pragma once

#include "platform/HelperChannel.h"

#include <QByteArray>

#include <condition_variable>
#include <mutex>
#include <thread>

class Interrupter;

// One long-lived thread that makes helper exchanges for the threads that ask, each caller blocked
// until its own exchange has ended. A request sent from a thread that was created moments before
// (as every connection run's thread is) makes Linux start the helper's new OpenVPN on another CPU,
// with the helper's answer queued behind OpenVPN's first time slice: 2-3 ms more per launch, seen
// on every other launch or so. From a thread that has long been idle, the helper answers at once.
class HelperCallThread
{
public:
    HelperCallThread();
    ~HelperCallThread(); // waits for an exchange under way, then ends the thread
    HelperCallThread(const HelperCallThread&) = delete;
    HelperCallThread& operator=(const HelperCallThread&) = delete;

    // HelperChannel::exchange, made on this object's thread. Callers take turns; a raised
    // interrupter ends the caller's wait as it ends the exchange's.
    HelperChannel::Result exchange(const QByteArray& request, QByteArray* reply, int* systemError = nullptr,
                                   const Interrupter* interrupter = nullptr);

private:
    struct Call
    {
        const QByteArray* request = nullptr;
        QByteArray* reply = nullptr;
        int* systemError = nullptr;
        const Interrupter* interrupter = nullptr;
        HelperChannel::Result result = HelperChannel::Result::NotSent;
        bool done = false;
    };

    void serve();

    std::mutex turn_; // one caller at a time
    std::mutex lock_; // guards call_ and quit_
    std::condition_variable changed_;
    Call* call_ = nullptr;
    bool quit_ = false;
    std::thread thread_;
};
