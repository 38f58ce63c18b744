#pragma once

#include "api/ReplyDocument.h"
#include "core/ServerInfo.h"
#include "core/VpnUser.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

class GetManager;
class PingManager;
class QDomElement;

// The program's only client of the service's HTTPS API. One object for the process, reached
// through instance(). Sends the six kinds of request, reads their XML replies, holds the account's
// servers, VPN logins, certificates, keys and configuration template, keeps a copy of them in the
// settings store, and merges the servers' measured round-trip times.
//
// The API host is serviceHosts::apiHost() (VANTREL_API_HOST overrides the built-in name); extra
// trusted CAs come from VANTREL_CA_FILE.
class NetworkManager : public QObject
{
    Q_OBJECT
public:
    enum class ApiError {
        NoError = 0,
        AuthFailed = 1,
        VersionOutdated = 2,
        LiteAccount = 3,
        NoSubscription = 4,
        RequestFailed = 5,
    };
    Q_ENUM(ApiError)

    // The replies of the six kinds of request.
    enum class Reply { SignIn, ServerList, Update, TimeZone, DoublePings, BuyLink };

    static constexpr int kRequestTimeoutMs = 10000;

    static NetworkManager* instance();

    // The program uses instance(); a separate object is for tests only.
    NetworkManager();
    ~NetworkManager() override;

    static QString apiUrl();

    QVector<ServerInfo> getServers();
    QStringList getVpnLogins() const;
    VpnUser getVpnUser(const QString& login) const;
    QByteArray getConfig();
    QByteArray getCertificate(const QString& login);
    QByteArray getKey(const QString& login);
    bool checkInternetConnection();
    QList<VpnUser> getVpnUsers() const;

    void saveCache();
    void loadCache();
    // Empties the account data here and in the store, and drops every request under way, so that
    // no answer can bring the data back.
    void clearData();
    // Drops every request under way: their answers are never read and no signal tells of them.
    void cancelRequests();
    static QByteArray serializeMap(const QMap<QString, QByteArray>& map);
    static QMap<QString, QByteArray> deserializeMap(const QByteArray& data);

    // Copies measured times into the server list, adds the Double VPN extra delay, saves the
    // cache and announces the change.
    void mergePingResults(const QVector<ServerInfo>& measured);

    // Hands body to the handler of a reply of the kind as if that reply had just arrived whole.
    void readReply(Reply kind, const QByteArray& body);

    // The per-attempt time limit of every request manager (tests use a short one).
    void setRequestTimeout(int timeoutMs);

signals:
    void auth(NetworkManager::ApiError error, QString text);
    void serverUpdated(NetworkManager::ApiError error, QString text);
    void programUpdate(QString version, QString link, bool success);
    void gotIpTimezone(QString timezone, bool success);
    void gotBuyLink(QString link);

public slots:
    void authRequest(QString user, QString password);
    void serverListRequest();
    void programUpdateRequest();
    void ipTimezoneRequest();
    void pingDoubleServerRequest();
    void getBuyLinkRequest(QString login = QString());

private slots:
    void slotAuthFinished();
    void slotServerListFinished();
    void slotProgramUpdateFinished();
    void slotIpTimezoneFinished();
    void onPingServersFinished();
    void onRequestPingDoubleServerFinished();
    void onRequestGetBuyLinkFinished();

private:
    using QueryItems = QList<QPair<QString, QString>>;

    QueryItems accountItems() const;
    static QUrl connectUrl(const QueryItems& items);
    static QString queryForLog(const QueryItems& items);
    bool applyDataElement(const ReplyDocument::Element& element, bool& firstServer, bool& firstLogin);
    void addServer(ServerInfo server);
    static QPair<QString, QString> parseUpgrade(const QDomElement& first);
    void startPings();
    QStringList serverRecords() const;
    void startRequest(GetManager* manager, int& id, const QUrl& url, int kind);
    void routeAnswers(GetManager* manager, int& id, void (NetworkManager::*handler)());

    QVector<ServerInfo> servers_;
    QMap<QString, VpnUser> vpnUsers_;
    QByteArray config_;
    QMap<QString, QByteArray> certs_;
    QMap<QString, QByteArray> keys_;
    QMutex mutex_;
    QString login_;
    QString password_;
    QString updateVersion_;
    QString updateLink_;
    QSharedPointer<GetManager> authGet_;
    QSharedPointer<GetManager> updateGet_;
    QSharedPointer<GetManager> timezoneGet_;
    QSharedPointer<GetManager> doubleGet_;
    GetManager* buyLinkGet_ = nullptr;
    PingManager* pingManager_ = nullptr;
    QMap<QString, int> doublePing_;
    // The request of each kind under way (0: none). An answer is read only by the handler of its
    // own request, and only while that request is still the one under way.
    int signInId_ = 0;
    int listId_ = 0;
    int updateId_ = 0;
    int timezoneId_ = 0;
    int doubleId_ = 0;
    int buyLinkId_ = 0;
};
