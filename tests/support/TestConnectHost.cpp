/*
 * Appends the name of most callbacks to calls in the order they arrive and keeps the latest tray
 * state and location beside it. Requests for the configuration, certificate and key go to the
 * shared NetworkManager and are not logged; a withhold flag turns the answer into an empty array.
 */
#include "support/TestConnectHost.h"

#include "api/NetworkManager.h"
#include "ui/ConnectWindow.h"

TestConnectHost::TestConnectHost()
{
    resize(340, 500);
}

// The host deletes the page given to setPage(), so the page must be on the heap and must not be
// deleted elsewhere first.
TestConnectHost::~TestConnectHost()
{
    // The page goes first, while this object is still whole, as in the main window.
    delete page_;
}

void TestConnectHost::onBack()
{
    // Logged even when no page is set.
    calls << QStringLiteral("onBack");
    if (page_) {
        page_->reloadSettings();
        page_->show();
    }
}

QByteArray TestConnectHost::getConfig(const QString&)
{
    if (withholdConfig)
        return {};
    return NetworkManager::instance()->getConfig();
}

QByteArray TestConnectHost::getCertificate(const QString& id)
{
    if (withholdCertificate)
        return {};
    return NetworkManager::instance()->getCertificate(id);
}

QByteArray TestConnectHost::getKey(const QString& id)
{
    if (withholdKey)
        return {};
    return NetworkManager::instance()->getKey(id);
}

void TestConnectHost::onShow()
{
    calls << QStringLiteral("onShow");
    show();
}

// The balloon flag is not recorded, here or in setTrayDisconnected().
void TestConnectHost::setTrayConnected(bool)
{
    calls << QStringLiteral("tray:connected");
    trayState = QStringLiteral("connected");
}

void TestConnectHost::setTrayDisconnected(bool)
{
    calls << QStringLiteral("tray:disconnected");
    trayState = QStringLiteral("disconnected");
}

void TestConnectHost::setTrayConnecting()
{
    calls << QStringLiteral("tray:connecting");
    trayState = QStringLiteral("connecting");
}

void TestConnectHost::setTrayLocation(const QString& name)
{
    calls << QStringLiteral("location:") + name;
    trayLocation = name;
}
