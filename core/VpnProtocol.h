#pragma once

#include <QString>

// The tunnel kinds a user can choose. The table ends with a row of id -1, which is also what a
// failed lookup returns.
struct VpnProtocol
{
    int id;
    QString code;
    const char* title; // untranslated; shown through the "VpnProtocol" translation context

    QString translatedTitle() const;
};

// The rows in table order, ending with the end row.
const VpnProtocol* vpnProtocols();
VpnProtocol protocolByCode(const QString& code);
VpnProtocol protocolById(int id);
