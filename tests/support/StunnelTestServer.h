#pragma once

#include "support/ChildProcess.h"
#include <QString>

class NetworkNamespace;
class TestPki;

// A real stunnel TLS server on 127.0.0.1 in front of a local TCP port (the "Imitation HTTPS" far end),
// using the test PKI's server certificate. Runs in the foreground as a child of the test. Placed in a
// network namespace, it listens on the namespace's inner address and forwards to the same address.
class StunnelTestServer
{
public:
    ~StunnelTestServer();

    // Before start(): run inside ns.
    void placeIn(const NetworkNamespace& ns) { namespace_ = &ns; }
    bool start(const TestPki& pki, const QString& folder, int acceptPort, int connectPort, QString* error);
    void stop();

private:
    ChildProcess process_;
    const NetworkNamespace* namespace_ = nullptr;
};
