#pragma once

#include <QProcess>

// A QProcess whose program is ended by the kernel when the test that started it dies, even when the
// test is killed or crashes, so that no server or helper outlives its test.
class ChildProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override;
};
