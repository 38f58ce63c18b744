/*
 * Builds the OpenVPN client template as one text: device lines, fixed directives, then the CA
 * inline.
 */
#include "support/VpnClientTemplate.h"

namespace VpnClientTemplate {

QByteArray make(const QByteArray& caPem, Device device)
{
    // A tunnel never takes the host's default route, whatever a server pushes.
    const QByteArray deviceLines = device == Device::Tunnel ? "dev tun\npull-filter ignore redirect-gateway\n"
                                                            : "dev null\nifconfig-noexec\nroute-noexec\n";
    // Each marker such as "#udp " starts its own line. trimmed() drops the PEM's outer line
    // breaks, so exactly one stands before the closing ca tag.
    return "client\n" + deviceLines
        + "nobind\n"
          "#udp fast-io\n"
          "#tcp socket-flags TCP_NODELAY\n"
          "#stealth connect-timeout 10\n"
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
