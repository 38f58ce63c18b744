#include "support/VpnClientTemplate.h"

namespace VpnClientTemplate {

QByteArray make(const QByteArray& caPem)
{
    return "client\n"
           "dev null\n"
           "nobind\n"
           "#udp fast-io\n"
           "#tcp socket-flags TCP_NODELAY\n"
           "#stealth connect-timeout 10\n"
           "ifconfig-noexec\n"
           "route-noexec\n"
           "remote-cert-tls server\n"
           "auth-user-pass\n"
           "auth-nocache\n"
           "connect-retry 1\n"
           "verb 3\n"
           "block-outside-dns\n"
           "register-dns\n"
           "ip-win32 dynamic\n"
           "<ca>\n"
        + caPem.trimmed() + "\n</ca>\n";
}

} // namespace VpnClientTemplate
