/*
 * Turns account and service calls into numbered GET requests and their XML replies into fields and
 * signals. A request method builds a URL and stores the request's number; when the answer comes,
 * the route holding that number calls its handler, which reads the outcome from the manager.
 * Sign-in and server-list replies refill servers, logins, certificates, keys and the
 * configuration, then start a ping round and save them to the settings store. Ping results are
 * merged back into the server list by name. A new object loads the stored copy before any request
 * is made.
 */
#include "api/NetworkManager.h"

#include "api/GetManager.h"
#include "api/PingManager.h"
#include "api/ReplyDocument.h"
#include "api/ServiceHosts.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "core/Version.h"

#include <QDataStream>
#include <QDebug>
#include <QDomDocument>
#include <QHash>
#include <QMutexLocker>
#include <QUrlQuery>

namespace {

// These tags are handed to GetManager::get(), which ignores them; answers are told apart by
// request number.
enum RequestKind { SignIn = 0, ServerList = 1, Update = 2, TimeZone = 3, DoublePings = 4, BuyLink = 5 };

// saveCache() joins the three parts of a cached login with this text and loadCache() splits on it.
// If it changes, entries already stored no longer split into three parts and are skipped.
const QString kUserSeparator = QStringLiteral("||");

QString base64Text(const QString& text)
{
    return ReplyDocument::base64Text(text);
}

// A body that is not a well-formed document (a captive portal's page, an empty answer) is not the
// service's reply.
bool readDocument(const QByteArray& body, QDomElement* root)
{
    QDomDocument document;
    // On failure root is left as it was, so callers must test the result before they use it.
    if (!document.setContent(body))
        return false;
    *root = document.documentElement();
    return true;
}

// Calls visit for each child element in document order, passing over text and comment nodes. visit
// returns true to go on and false to end the walk.
template<typename Visit>
void forEachChild(const QDomElement& parent, Visit visit)
{
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (!element.isNull() && !visit(element))
            return;
    }
}

// Text that is not an unsigned decimal number counts as 0 and gives the start of 1970, a valid
// date long past, not an invalid one. For instance "86400" gives 2 January 1970, 00:00 UTC,
// expressed in local time.
QDateTime expiryFromSeconds(const QString& text)
{
    bool ok = false;
    const uint seconds = text.toUInt(&ok);
    return QDateTime::fromSecsSinceEpoch(ok ? seconds : 0, Qt::LocalTime);
}

// Expiry dates are stored in UTC ("Z"): the program may change the system time zone between a
// save and the next start. Entries written without an offset still read as local time.
QString expiryText(const QDateTime& expiry)
{
    // At UTC+3 an expiry of 15:00 is stored as 12:00 with a "Z". An invalid date becomes an empty
    // text, which expiryFromText() reads back as an invalid date.
    return expiry.isValid() ? expiry.toUTC().toString(Qt::ISODate) : QString();
}

QDateTime expiryFromText(const QString& text)
{
    const QDateTime read = QDateTime::fromString(text, Qt::ISODate);
    return read.isValid() ? read.toLocalTime() : read;
}

// Goes with the error code to the diagnostic log, beside the network's own English error texts.
QString unreadableReplyText()
{
    return QStringLiteral("The service's reply could not be read.");
}

} // namespace

// The first call builds the object, which loads the cache and starts a ping round, so the settings
// store must be ready for use by then.
NetworkManager* NetworkManager::instance()
{
    static NetworkManager* theInstance = nullptr;
    if (!theInstance)
        theInstance = new NetworkManager;
    return theInstance;
}

NetworkManager::NetworkManager()
    : QObject(nullptr)
{
    // Must exist and be connected before loadCache(), which ends by starting a ping round on it.
    pingManager_ = new PingManager(this);
    connect(pingManager_, &PingManager::pingServersFinished, this, &NetworkManager::onPingServersFinished);
    loadCache();
    // These managers have both a shared pointer and a parent. The pointers go first, with the
    // fields, and a deleted child leaves its parent's list, so ~QObject does not delete it a
    // second time.
    authGet_.reset(new GetManager(kRequestTimeoutMs, this));
    updateGet_.reset(new GetManager(kRequestTimeoutMs, this));
    timezoneGet_.reset(new GetManager(kRequestTimeoutMs, this));
    doubleGet_.reset(new GetManager(kRequestTimeoutMs, this));
    buyLinkGet_ = new GetManager(kRequestTimeoutMs, this);
    // The sign-in and the server list share one manager; each answer goes to its own handler.
    routeAnswers(authGet_.data(), signInId_, &NetworkManager::slotAuthFinished);
    routeAnswers(authGet_.data(), listId_, &NetworkManager::slotServerListFinished);
    routeAnswers(updateGet_.data(), updateId_, &NetworkManager::slotProgramUpdateFinished);
    routeAnswers(timezoneGet_.data(), timezoneId_, &NetworkManager::slotIpTimezoneFinished);
    routeAnswers(doubleGet_.data(), doubleId_, &NetworkManager::onRequestPingDoubleServerFinished);
    routeAnswers(buyLinkGet_, buyLinkId_, &NetworkManager::onRequestGetBuyLinkFinished);
}

NetworkManager::~NetworkManager()
{
    saveCache();
    // As children these two would otherwise be deleted by ~QObject, after the fields of this class
    // are gone.
    delete pingManager_;
    delete buyLinkGet_;
}

QString NetworkManager::apiUrl()
{
    return QStringLiteral("https://") + serviceHosts::apiHost();
}

// GetManager reads the limit when an attempt starts, so an attempt already under way keeps its old
// one while its retries get the new one.
void NetworkManager::setRequestTimeout(int timeoutMs)
{
    for (GetManager* manager :
         { authGet_.data(), updateGet_.data(), timezoneGet_.data(), doubleGet_.data(), buyLinkGet_ })
        manager->setTimeout(timeoutMs);
}

// ---- requests

// One request of a kind at a time: a newer one replaces one still under way, whose answer would
// be older news.
void NetworkManager::startRequest(GetManager* manager, int& id, const QUrl& url, int kind)
{
    if (id != 0)
        manager->cancel(id);
    id = manager->get(url, kind);
}

// id refers to a field of this object, so the comparison uses the number held when the answer
// arrives, not the one at connection time. On the shared manager both routes hear every finish:
// with signInId_ 3 and listId_ 4, finished(4) is passed over by the sign-in route and taken by the
// list route.
void NetworkManager::routeAnswers(GetManager* manager, int& id, void (NetworkManager::*handler)())
{
    connect(manager, &GetManager::finished, this, [this, &id, handler](int finished) {
        if (finished != id)
            return;
        // Cleared before the handler runs: a request started from inside the handler, or from a
        // slot it signals, stores a new number here that must not be wiped afterwards.
        id = 0;
        (this->*handler)();
    });
}

void NetworkManager::cancelRequests()
{
    // Each number is paired with the manager that gave it, because every manager counts from 1 and
    // the same number can be under way in two of them. A new kind of request needs its pair here,
    // or clearData() would leave it running.
    const QList<QPair<GetManager*, int*>> requests
        = { { authGet_.data(), &signInId_ },   { authGet_.data(), &listId_ },
            { updateGet_.data(), &updateId_ }, { timezoneGet_.data(), &timezoneId_ },
            { doubleGet_.data(), &doubleId_ }, { buyLinkGet_, &buyLinkId_ } };
    for (const auto& request : requests) {
        if (*request.second != 0)
            request.first->cancel(*request.second);
        *request.second = 0;
    }
}

// login_ and password_ are set by authRequest() and are not restored by loadCache(), so until a
// sign-in has been requested these items carry empty values. The list is returned by value, and
// each request appends its own items to its copy.
NetworkManager::QueryItems NetworkManager::accountItems() const
{
    return { { QStringLiteral("ver"), kAppVersion },
             { QStringLiteral("login"), login_ },
             { QStringLiteral("pass"), password_ } };
}

// Values are percent-encoded in full: with Qt's default a "+" would reach the server as a blank.
QUrl NetworkManager::connectUrl(const QueryItems& items)
{
    QUrl url(apiUrl() + QStringLiteral("/connect"));
    QUrlQuery query;
    // A value of a+b&c is sent as a%2Bb%26c, so a character inside a value cannot end the item or
    // start a new one.
    for (const auto& item : items) {
        // A null value would drop the "=", and the item would no longer carry an empty value.
        QString value = QString::fromLatin1(QUrl::toPercentEncoding(item.second));
        if (value.isNull())
            value = QStringLiteral("");
        query.addQueryItem(item.first, value);
    }
    url.setQuery(query);
    return url;
}

// Items are filtered by name: the one called "pass" is left out, while the login stays in the
// text. Another item that must not reach the log needs its own exclusion here.
QString NetworkManager::queryForLog(const QueryItems& items)
{
    QueryItems shown;
    for (const auto& item : items) {
        if (item.first != QLatin1String("pass"))
            shown << item;
    }
    return connectUrl(shown).query(QUrl::FullyEncoded);
}

// Asking again for the same account replaces only the sign-in request; a server list or other
// request under way carries the same credentials and is left to finish.
void NetworkManager::authRequest(QString user, QString password)
{
    qDebug() << "NetworkManager::authRequest";
    // What is under way for another account answers for that account, not this one.
    if (user != login_ || password != password_)
        cancelRequests();
    // Stored after the comparison with the old account and before accountItems(), which reads both
    // fields to build the query.
    login_ = user;
    password_ = password;
    const QUrl url
        = connectUrl(accountItems() << qMakePair(QStringLiteral("act"), QStringLiteral("wizardsetup"))
                                    << qMakePair(QStringLiteral("os"), QStringLiteral("win")));
    startRequest(authGet_.data(), signInId_, url, SignIn);
}

// Sends the same query as the sign-in. The difference lies in the handler:
// slotServerListFinished() takes just the account data from the reply, while slotAuthFinished()
// also judges its "ver", "auth" and "error" elements.
void NetworkManager::serverListRequest()
{
    qDebug() << "NetworkManager::serverListRequest";
    const QUrl url
        = connectUrl(accountItems() << qMakePair(QStringLiteral("act"), QStringLiteral("wizardsetup"))
                                    << qMakePair(QStringLiteral("os"), QStringLiteral("win")));
    startRequest(authGet_.data(), listId_, url, ServerList);
}

void NetworkManager::programUpdateRequest()
{
    qDebug() << "NetworkManager::programUpdateRequest";
    // Kept in a variable because the list is used twice: without the password for the log, and
    // whole for the request.
    const QueryItems items = accountItems() << qMakePair(QStringLiteral("act"), QStringLiteral("wizardsetup"))
                                            << qMakePair(QStringLiteral("os"), QStringLiteral("win"));
    qDebug() << queryForLog(items);
    startRequest(updateGet_.data(), updateId_, connectUrl(items), Update);
}

void NetworkManager::ipTimezoneRequest()
{
    qDebug() << "NetworkManager::ipTimezoneRequest";
    const QUrl url = connectUrl(accountItems() << qMakePair(QStringLiteral("act"), QStringLiteral("time")));
    startRequest(timezoneGet_.data(), timezoneId_, url, TimeZone);
}

// Fetches a fixed document without account items. Its extra delays are kept in doublePing_ and
// take effect at the next mergePingResults(), not on the times already shown.
void NetworkManager::pingDoubleServerRequest()
{
    qDebug() << "NetworkManager::pingDoubleServerRequest";
    const QUrl url(apiUrl() + QStringLiteral("/upd/double.xml"));
    startRequest(doubleGet_.data(), doubleId_, url, DoublePings);
}

// With the default argument "loginvpn" is still sent, with an empty value, because connectUrl()
// keeps the "=" for null texts.
void NetworkManager::getBuyLinkRequest(QString login)
{
    qDebug() << "NetworkManager::getBuyLinkRequest";
    const QUrl url = connectUrl(accountItems() << qMakePair(QStringLiteral("loginvpn"), login)
                                               << qMakePair(QStringLiteral("act"), QStringLiteral("buy"))
                                               << qMakePair(QStringLiteral("os"), QStringLiteral("win")));
    startRequest(buyLinkGet_, buyLinkId_, url, BuyLink);
}

// ---- replies

// A login the reply has not described yet gets a record under its own name, so the cached copy
// reads back under the same key.
void NetworkManager::addServer(ServerInfo server)
{
    auto login = vpnUsers_.find(server.user);
    if (login == vpnUsers_.end())
        login = vpnUsers_.insert(server.user, VpnUser(server.user, QString(), QDateTime()));
    // The password is copied at this moment, so a "file" element read later in the reply does not
    // change servers already added.
    server.password = login->password();
    servers_.append(std::move(server));
}

// Handles the elements that carry account data; false for any other tag.
bool NetworkManager::applyDataElement(const ReplyDocument::Element& element, bool& firstServer,
                                      bool& firstLogin)
{
    const QString& tag = element.tag;
    const auto attribute = [&element](const char* name) {
        return ReplyDocument::base64Text(element.attributes.value(QLatin1String(name)));
    };
    if (tag == QLatin1String("vpn")) {
        // The old list is emptied by the first "vpn" element, not at the start of the reply, so a
        // reply that has none leaves the known servers in place. The caller owns the flag and must
        // set it to true once per reply.
        if (firstServer) {
            servers_.clear();
            firstServer = false;
        }
        addServer(element.server);
    } else if (tag == QLatin1String("cert")) {
        // Certificates, and keys below, are replaced login by login. Entries of logins that the
        // reply does not mention stay as they were.
        certs_[attribute("user")] = ReplyDocument::base64Bytes(element.text);
    } else if (tag == QLatin1String("key")) {
        keys_[attribute("user")] = ReplyDocument::base64Bytes(element.text);
    } else if (tag == QLatin1String("config")) {
        config_ = ReplyDocument::base64Bytes(element.text);
    } else if (tag == QLatin1String("file")) {
        // Same rule as for the servers: the first "file" element drops the known logins, and a
        // reply without one keeps them.
        if (firstLogin) {
            vpnUsers_.clear();
            firstLogin = false;
        }
        const QString user = attribute("user");
        vpnUsers_[user] = VpnUser(user, attribute("pass"), expiryFromSeconds(attribute("exp")));
    } else {
        // Both reply handlers ignore this result, so a tag unknown to them is passed over and does
        // not spoil the reply.
        return false;
    }
    return true;
}

void NetworkManager::startPings()
{
    pingManager_->pingServers(servers_);
}

void NetworkManager::slotAuthFinished()
{
    qDebug() << "NetworkManager::slotAuthFinished";
    if (!authGet_->success()) {
        emit auth(ApiError::RequestFailed, authGet_->errorString());
        return;
    }
    ReplyDocument document;
    if (!document.read(authGet_->data())) {
        qDebug() << "Sign-in reply is not a document";
        emit auth(ApiError::RequestFailed, unreadableReplyText());
        return;
    }
    // Stays true unless a "ver" element gives another type, so a reply without that element is
    // reported as LiteAccount.
    bool lite = true;
    bool firstServer = true;
    bool firstLogin = true;
    // Ends the loop at the first refusal, so that auth() is emitted once per reply. Data elements
    // that came before the refusal have already been applied to the fields, but this handler then
    // neither pings nor saves them.
    bool stopped = false;
    for (const ReplyDocument::Element& element : document.elements()) {
        const QString& tag = element.tag;
        if (tag == QLatin1String("ver")) {
            // The element answers two questions: its attribute gives the account type, its text
            // tells whether this program version is accepted.
            lite = element.attributes.value(QLatin1String("type")) == QLatin1String("lite");
            if (ReplyDocument::base64Text(element.text) != QLatin1String("true")) {
                emit auth(ApiError::VersionOutdated, QString());
                stopped = true;
            }
        } else if (tag == QLatin1String("auth")) {
            if (ReplyDocument::base64Text(element.text) != QLatin1String("true")) {
                emit auth(ApiError::AuthFailed, QString());
                stopped = true;
            }
        } else if (tag == QLatin1String("error")) {
            const QString text = ReplyDocument::base64Text(element.text);
            // Only the text "nosub" has a code of its own; any other becomes RequestFailed. The
            // text is passed on in both cases.
            emit auth(text == QLatin1String("nosub") ? ApiError::NoSubscription : ApiError::RequestFailed,
                      text);
            stopped = true;
        } else {
            applyDataElement(element, firstServer, firstLogin);
        }
        if (stopped)
            break;
    }
    if (stopped)
        return;
    // The signal comes last, so a listener that calls getServers() finds the new list, already
    // handed to the store.
    startPings();
    saveCache();
    emit auth(lite ? ApiError::LiteAccount : ApiError::NoError, QString());
}

void NetworkManager::slotServerListFinished()
{
    qDebug() << "NetworkManager::slotServerListFinished";
    ReplyDocument document;
    QString error;
    bool read = false;
    if (!authGet_->success())
        error = authGet_->errorString();
    else if (!(read = document.read(authGet_->data())))
        error = unreadableReplyText();
    // read is still false after a failed request as well as after an unreadable body, so both end
    // here, with the servers and logins held so far unchanged.
    if (!read) {
        qDebug() << "Server List Finished Error:" << error;
        saveCache();
        emit serverUpdated(ApiError::RequestFailed, error);
        return;
    }
    bool firstServer = true;
    bool firstLogin = true;
    for (const ReplyDocument::Element& element : document.elements())
        applyDataElement(element, firstServer, firstLogin);
    startPings();
    saveCache();
    emit serverUpdated(ApiError::NoError, QString());
}

QPair<QString, QString> NetworkManager::parseUpgrade(const QDomElement& first)
{
    QString version;
    QString link;
    // Starts at the element given and follows its siblings. If a tag is repeated the last one
    // counts, and a missing one leaves its text empty.
    for (QDomElement element = first; !element.isNull(); element = element.nextSiblingElement()) {
        if (element.tagName() == QLatin1String("ver"))
            version = base64Text(element.text());
        else if (element.tagName() == QLatin1String("link"))
            link = base64Text(element.text());
    }
    return { version, link };
}

void NetworkManager::slotProgramUpdateFinished()
{
    qDebug() << "NetworkManager::slotProgramUpdateFinished";
    if (!updateGet_->success()) {
        qDebug() << "Check programm update. Finished with Error:" << updateGet_->errorString();
        emit programUpdate(QString(), QString(), false);
        return;
    }
    QDomElement root;
    bool found = false;
    if (readDocument(updateGet_->data(), &root)) {
        forEachChild(root, [&](const QDomElement& element) {
            if (element.tagName() != QLatin1String("upgrade"))
                return true;
            const auto upgrade = parseUpgrade(element.firstChildElement());
            updateVersion_ = upgrade.first;
            updateLink_ = upgrade.second;
            // An entry counts only with both a version and a link. One that has just a version
            // leaves found false, and the walk goes on to the next "upgrade" element; the first
            // complete one ends it.
            found = !updateVersion_.isEmpty() && !updateLink_.isEmpty();
            return !found;
        });
    }
    if (found)
        emit programUpdate(updateVersion_, updateLink_, true);
    else
        emit programUpdate(QString(), QString(), false);
}

void NetworkManager::slotIpTimezoneFinished()
{
    qDebug() << "NetworkManager::slotIpTimezoneFinished";
    if (!timezoneGet_->success()) {
        qDebug() << "Get IP timezone. Finished with Error:" << timezoneGet_->errorString();
        emit gotIpTimezone(QString(), false);
        return;
    }
    QDomElement root;
    QString zone;
    // A missing "timezone" element yields a null element with empty text, so it ends in the same
    // failure signal as an unreadable body.
    if (readDocument(timezoneGet_->data(), &root))
        zone = base64Text(root.firstChildElement(QStringLiteral("timezone")).text());
    // An empty zone is no more usable than "N/A".
    if (zone.isEmpty() || zone == QLatin1String("N/A"))
        emit gotIpTimezone(QString(), false);
    else
        emit gotIpTimezone(zone, true);
}

// Emits no signal. On a failed request or an unreadable body the delays from an earlier reply stay
// in use.
void NetworkManager::onRequestPingDoubleServerFinished()
{
    if (!doubleGet_->success()) {
        qDebug() << "Get ping double servers. Finished with Error:" << doubleGet_->errorString();
        return;
    }
    QDomElement root;
    if (!readDocument(doubleGet_->data(), &root))
        return;
    forEachChild(root, [&](const QDomElement& element) {
        // An element such as <p p="30">name</p> sets an extra delay of 30 for the server of that
        // name. An attribute that is not a number counts as 0, and names absent from the reply
        // keep their earlier value.
        if (element.tagName() == QLatin1String("p"))
            doublePing_[element.text()] = element.attribute(QStringLiteral("p")).toInt();
        return true;
    });
}

// gotBuyLink() is emitted only when the reply has a "link" element. After a failure nothing is
// signalled, so a caller must not wait for the signal without a limit.
void NetworkManager::onRequestGetBuyLinkFinished()
{
    if (!buyLinkGet_->success()) {
        qDebug() << "Get buy link. Finished with Error:" << buyLinkGet_->errorString();
        return;
    }
    QDomElement root;
    if (!readDocument(buyLinkGet_->data(), &root))
        return;
    const QDomElement link = root.firstChildElement(QStringLiteral("link"));
    if (!link.isNull())
        emit gotBuyLink(base64Text(link.text()));
}

void NetworkManager::readReply(Reply kind, const QByteArray& body)
{
    struct Route
    {
        GetManager* manager;
        void (NetworkManager::*handler)();
    };
    // Indexed by the value of Reply, so the rows must stay in the order of that enum.
    const Route routes[] = { { authGet_.data(), &NetworkManager::slotAuthFinished },
                             { authGet_.data(), &NetworkManager::slotServerListFinished },
                             { updateGet_.data(), &NetworkManager::slotProgramUpdateFinished },
                             { timezoneGet_.data(), &NetworkManager::slotIpTimezoneFinished },
                             { doubleGet_.data(), &NetworkManager::onRequestPingDoubleServerFinished },
                             { buyLinkGet_, &NetworkManager::onRequestGetBuyLinkFinished } };
    const Route& route = routes[static_cast<int>(kind)];
    // Marks the outcome as a success so that the handler goes on to parse the body. Request
    // numbers are not touched: a real request of the same kind stays under way and is still
    // answered.
    route.manager->setOutcome(true, body);
    (this->*route.handler)();
}

// ---- latency

void NetworkManager::onPingServersFinished()
{
    // A failed measurement leaves its record as it is: its time may already carry the Double VPN
    // extra delay, which must not be added again.
    mergePingResults(pingManager_->measuredServers());
}

void NetworkManager::mergePingResults(const QVector<ServerInfo>& measured)
{
    // Indexed by name: a name may stand for one server under several VPN logins.
    QHash<QString, int> times;
    times.reserve(measured.size());
    // If a name was measured more than once, the last result is the one used.
    for (const ServerInfo& result : measured)
        times.insert(result.name, result.ping);
    for (ServerInfo& server : servers_) {
        const auto found = times.constFind(server.name);
        if (found == times.constEnd())
            continue;
        // The measured time replaces the old one before the extra delay is added, so rounds do not
        // add up: 40 with an extra 30 gives 70, and a next result of 50 gives 80, not 150.
        server.ping = found.value();
        if (server.type == 2)
            server.ping += doublePing_.value(server.name, 0);
    }
    // Not saved: times are not part of the stored records, so a save would only rewrite the same
    // file, stalling the window once per round.
    emit serverUpdated(ApiError::NoError, QString());
}

// ---- data access

QVector<ServerInfo> NetworkManager::getServers()
{
    QMutexLocker locker(&mutex_);
    // The filter is the VPN login chosen in the settings, not the account name in login_. Without
    // a stored choice it is empty and matches only servers whose user is empty.
    const QString login = LocalSettings::instance()->value(settingsKeys::vpnLogin).toString();
    QVector<ServerInfo> result;
    for (const ServerInfo& server : qAsConst(servers_)) {
        if (server.user == login)
            result.append(server);
    }
    return result;
}

// Sorted by login, as the map is. getVpnUsers() has the same order, so equal positions in the two
// lists belong together while the map is unchanged.
QStringList NetworkManager::getVpnLogins() const
{
    return vpnUsers_.keys();
}

// An unknown login yields a default-made VpnUser and adds nothing to the map.
VpnUser NetworkManager::getVpnUser(const QString& login) const
{
    return vpnUsers_.value(login);
}

QByteArray NetworkManager::getConfig()
{
    QMutexLocker locker(&mutex_);
    return config_;
}

QByteArray NetworkManager::getCertificate(const QString& login)
{
    QMutexLocker locker(&mutex_);
    return certs_[login];
}

QByteArray NetworkManager::getKey(const QString& login)
{
    QMutexLocker locker(&mutex_);
    return keys_[login];
}

// Waits in a nested event loop, so answers, timers and other slots may run before this call
// returns.
bool NetworkManager::checkInternetConnection()
{
    return authGet_->isOnline();
}

QList<VpnUser> NetworkManager::getVpnUsers() const
{
    return vpnUsers_.values();
}

// ---- cache

QByteArray NetworkManager::serializeMap(const QMap<QString, QByteArray>& map)
{
    // Both directions use the stream's default format version; setting one here requires the same
    // in deserializeMap().
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << map;
    return data;
}

QMap<QString, QByteArray> NetworkManager::deserializeMap(const QByteArray& data)
{
    QMap<QString, QByteArray> map;
    if (data.isEmpty())
        return map;
    QDataStream stream(data);
    stream >> map;
    // A cut-off or damaged record is dropped whole, because the entries read before the error may
    // be incomplete.
    if (stream.status() != QDataStream::Ok)
        map.clear();
    return map;
}

void NetworkManager::saveCache()
{
    // One change of the store: the file is rewritten once for the five values.
    QList<QPair<QString, QVariant>> values;
    // Empty fields are left out here and below, so a save made before any data has arrived cannot
    // blank the stored copy. Emptying the store is left to clearData().
    if (!config_.isEmpty())
        values.append({ settingsKeys::cachedConfig, config_ });
    if (!certs_.isEmpty())
        values.append({ settingsKeys::cachedCertif, serializeMap(certs_) });
    if (!keys_.isEmpty())
        values.append({ settingsKeys::cachedKeys, serializeMap(keys_) });
    QStringList users;
    // An entry has the form name||protected password||2030-01-01T12:00:00Z. The last part is empty
    // for a login without a valid expiry, but its separator is still written.
    for (const VpnUser& user : qAsConst(vpnUsers_)) {
        users << user.login() + kUserSeparator + LocalSettings::protectPassword(user.password())
                + kUserSeparator + expiryText(user.expire());
    }
    if (!users.isEmpty())
        values.append({ settingsKeys::cachedUsers, users });
    const QStringList servers = serverRecords();
    if (!servers.isEmpty())
        values.append({ settingsKeys::cachedServers, servers });
    LocalSettings::instance()->setValues(values);
}

// The servers of one login share its password: it is protected once per save.
QStringList NetworkManager::serverRecords() const
{
    QHash<QString, QString> protectedPasswords;
    QStringList records;
    records.reserve(servers_.size());
    // Taken by value on purpose: the protected password goes into the copy, while servers_ keeps
    // the plain one that the running program uses.
    for (ServerInfo server : qAsConst(servers_)) {
        auto found = protectedPasswords.constFind(server.password);
        if (found == protectedPasswords.constEnd())
            found
                = protectedPasswords.insert(server.password, LocalSettings::protectPassword(server.password));
        server.password = found.value();
        records << server.toString();
    }
    return records;
}

void NetworkManager::loadCache()
{
    const auto settings = LocalSettings::instance();
    config_ = settings->value(settingsKeys::cachedConfig).toByteArray();
    certs_ = deserializeMap(settings->value(settingsKeys::cachedCertif).toByteArray());
    keys_ = deserializeMap(settings->value(settingsKeys::cachedKeys).toByteArray());
    const QStringList users = LocalSettings::toStringList(settings->value(settingsKeys::cachedUsers));
    for (const QString& entry : users) {
        // Empty parts must be kept: "bob||x||", a login without an expiry, has to give three
        // parts, or the check below would drop it.
        const QStringList parts = entry.split(kUserSeparator, Qt::KeepEmptyParts);
        if (parts.size() != 3)
            continue;
        vpnUsers_[parts.at(0)] = VpnUser(parts.at(0), LocalSettings::unprotectPassword(parts.at(1)),
                                         expiryFromText(parts.at(2)));
    }
    const QStringList servers = LocalSettings::toStringList(settings->value(settingsKeys::cachedServers));
    QHash<QString, QString> plainPasswords; // the servers of one login share a protected text
    for (const QString& record : servers) {
        ServerInfo server(record);
        // Looked up by the protected text, so each distinct one is unprotected once, however many
        // servers carry it.
        auto found = plainPasswords.constFind(server.password);
        if (found == plainPasswords.constEnd())
            found = plainPasswords.insert(server.password, LocalSettings::unprotectPassword(server.password));
        server.password = found.value();
        // Appended without clearing first, so this method expects an empty server list; a second
        // call on a filled object would repeat every server.
        servers_.append(server);
    }
    // Cached servers are measured straight away, so times can be shown before the first reply from
    // the service.
    startPings();
}

void NetworkManager::clearData()
{
    cancelRequests();
    QMutexLocker locker(&mutex_);
    config_.clear();
    certs_.clear();
    keys_.clear();
    servers_.clear();
    vpnUsers_.clear();
    // Empty values are written explicitly because saveCache() skips empty fields. Without this the
    // old account's data would be loaded again at the next start.
    LocalSettings::instance()->setValues({ { settingsKeys::cachedConfig, QByteArray() },
                                           { settingsKeys::cachedCertif, QByteArray() },
                                           { settingsKeys::cachedKeys, QByteArray() },
                                           { settingsKeys::cachedUsers, QStringList() },
                                           { settingsKeys::cachedServers, QStringList() } });
}
