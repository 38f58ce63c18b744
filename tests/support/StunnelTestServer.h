#pragma once

#include "support/ChildProcess.h"
#include <QString>

class TestPki;

// A real stunnel TLS server on 127.0.0.1 in front of a local TCP port (the "Imitation HTTPS" far end),
// using the test PKI's server certificate. Runs in the foreground as a child of the test.
class StunnelTestServer
{
public:
    ~StunnelTestServer();

    bool start(const TestPki& pki, const QString& folder, int acceptPort, int connectPort, QString* error);
    void stop();

private:
    ChildProcess process_;
};
