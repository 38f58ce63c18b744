/*
 * Translates the code of a posted Wi-Fi event into the arguments of statusChangeWifi; an unknown
 * code emits nothing.
 */
#include "core/ReachabilityQt.h"

ReachabilityQt::ReachabilityQt(QObject* parent)
    : QObject(parent)
{ }

void ReachabilityQt::customEvent(QEvent* event)
{
    if (event->type() != kWifiStatusEvent)
        return;
    // The cast relies on the type check above, so whatever is posted with kWifiStatusEvent must be
    // a WifiEvent.
    const auto* wifi = static_cast<WifiEvent*>(event);
    switch (wifi->code) {
    case ConnectedTrusted:
        emit statusChangeWifi(true, true, wifi->ssid);
        break;
    case ConnectedOther:
        emit statusChangeWifi(true, false, wifi->ssid);
        break;
    case Disconnected:
        emit statusChangeWifi(false, false, QString());
        break;
    default:
        break;
    }
}
