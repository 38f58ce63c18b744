/*
 * Sends GET requests through an access manager built on first use and reports each result by
 * number. A request is copied into a table, sent, and judged when its reply finishes: a failure
 * within the retry limit sends the copy again, otherwise the result goes into the outcome fields,
 * the entry is erased and the signal is emitted. Those fields are shared by the requests of one
 * object, so a listener must read them before it starts another request here.
 */
#include "api/GetManager.h"

#include "api/ReplyTimeout.h"
#include "api/ServiceHosts.h"
#include "api/TrustedCertificates.h"

#include <QEventLoop>
#include <QNetworkReply>

GetManager::GetManager(int timeoutMs, QObject* parent)
    : QObject(parent)
    , timeout_(timeoutMs)
{ }

// The replies die with nam_, after the fields their handler reads.
GetManager::~GetManager()
{
    cancelAll();
}

QNetworkAccessManager& GetManager::nam()
{
    if (!nam_)
        nam_ = std::make_unique<QNetworkAccessManager>();
    return *nam_;
}

int GetManager::get(const QUrl& url, int kind)
{
    Q_UNUSED(kind)
    success_ = false;
    errorString_.clear();
    retries_ = 0;
    request_.setUrl(url);
    request_.setSslConfiguration(trustedCertificates::verifyingConfiguration(request_.sslConfiguration()));
    const int id = ++lastId_;
    pending_.insert(id, Pending { request_, 0, nullptr });
    getReply(id);
    return id;
}

// Makes one attempt, first or repeated, from the copy in pending_, because request_ may by then
// hold the URL of a later get(). timeout_ is read at each attempt, so setTimeout() also reaches
// the retries still to come.
void GetManager::getReply(int id)
{
    Pending& pending = pending_[id];
    QNetworkReply* reply = nam().get(pending.request);
    pending.reply = reply;
    reply->setProperty("requestId", id);
    // Each request reply is routed here on its own, so the probe's reply never is.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { slotFinished(reply); });
    new ReplyTimeout(reply, timeout_);
}

void GetManager::dropReply(QNetworkReply* reply, QObject* receiver)
{
    // Disconnected first: an abort would otherwise end in slotFinished like any failed attempt.
    reply->disconnect(receiver);
    reply->abort();
    reply->deleteLater();
}

void GetManager::setOutcome(bool success, const QByteArray& data, const QString& errorString)
{
    success_ = success;
    data_ = data;
    errorString_ = errorString;
}

void GetManager::cancel(int id)
{
    const auto found = pending_.constFind(id);
    if (found == pending_.constEnd())
        return;
    QNetworkReply* reply = found->reply;
    pending_.erase(found);
    if (reply)
        dropReply(reply, this);
}

void GetManager::cancelAll()
{
    // The numbers are copied out first, since cancel() erases from pending_ and would upset a loop
    // running over it.
    const QList<int> ids = pending_.keys();
    for (int id : ids)
        cancel(id);
}

void GetManager::slotFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const int id = reply->property("requestId").toInt();
    const auto found = pending_.find(id);
    if (found == pending_.end() || found->reply != reply)
        return; // a dropped request's reply
    found->reply = nullptr;
    const bool ok = reply->error() == QNetworkReply::NoError;
    // With the limit at 5, failures found at retries 0 to 4 are sent again, and the sixth failure
    // is final.
    if (!ok && found->retries < kMaxRetries) {
        ++found->retries;
        getReply(id);
        return;
    }
    success_ = ok;
    retries_ = found->retries;
    if (ok) {
        errorString_.clear();
        data_ = reply->readAll();
    } else {
        errorString_ = withoutQuery(reply->errorString(), reply->url());
    }
    pending_.erase(found);
    emit finished(id);
}

// Qt names the URL in some error texts; its query may hold the account password, and the text
// reaches the log and the user.
QString GetManager::withoutQuery(QString text, const QUrl& url)
{
    if (!url.hasQuery())
        return text;
    const QString bare = url.adjusted(QUrl::RemoveQuery).toString();
    for (const QString& form : { url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString() })
        text.replace(form, bare);
    for (const QString& query :
         { url.query(QUrl::FullyEncoded), url.query(QUrl::PrettyDecoded), url.query(QUrl::FullyDecoded) }) {
        if (!query.isEmpty())
            text.replace(query, QString());
    }
    return text;
}

void GetManager::slotDownloadProgress(qlonglong c, qlonglong t)
{
    if (t <= 0)
        return;
    const auto scaled = static_cast<qint32>(100 * c);
    emit progress(static_cast<int>(scaled / static_cast<double>(t)));
}

bool GetManager::isOnline()
{
    QNetworkRequest probe(QUrl(QStringLiteral("http://%1/").arg(serviceHosts::probeHost())));
    QNetworkReply* reply = nam().get(probe);
    new ReplyTimeout(reply, timeout_);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not signal again, and the loop would never be told
    // to quit.
    if (reply->isRunning())
        loop.exec();
    const bool online = reply->bytesAvailable() != 0;
    reply->deleteLater();
    return online;
}
