#pragma once

#include <QProcess>

// A QProcess whose program the kernel ends (SIGKILL) when this process dies, even when it is killed
// or crashes, so that a helper program never outlives the client. The tie is to the thread that
// starts the program: start it from a thread that lives as long as the process (the GUI thread).
class TiedProcess : public QProcess
{
    Q_OBJECT
public:
    explicit TiedProcess(QObject* parent = nullptr);

protected:
    void setupChildProcess() override;

private:
    qint64 parentPid_;
};
