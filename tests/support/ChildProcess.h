#pragma once

#include "platform/TiedProcess.h"

#include <functional>

// A program of a test that is ended by the kernel when the test that started it dies, even when the
// test is killed or crashes, so that no server or helper outlives its test.
class ChildProcess : public TiedProcess
{
public:
    using TiedProcess::TiedProcess;

    // Polls until ready() holds; false when the program ends first or the time is up.
    bool waitUntil(const std::function<bool()>& ready, int timeoutMs);
    // SIGTERM, and SIGKILL when the program has not ended within graceMs.
    void stop(int graceMs);
};
