#pragma once

#include "support/ChildProcess.h"

#include <QString>

// A private X server (Xvfb) for tests and benchmarks that show real windows. It picks a free display
// itself (-displayfd) and ends with this object, or with the test if that dies first.
class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False when Xvfb does not start or names no display.
    bool start();
    // ":N" once started.
    QString display() const { return display_; }

private:
    ChildProcess process_;
    QString display_;
};
