#pragma once

#include <QProcess>

#include <functional>

// A QProcess whose program is ended by the kernel when the test that started it dies, even when the
// test is killed or crashes, so that no server or helper outlives its test.
class ChildProcess : public QProcess
{
public:
    using QProcess::QProcess;

    // Polls until ready() holds; false when the program ends first or the time is up.
    bool waitUntil(const std::function<bool()>& ready, int timeoutMs);
    // SIGTERM, and SIGKILL when the program has not ended within graceMs.
    void stop(int graceMs);

protected:
    void setupChildProcess() override;
};
