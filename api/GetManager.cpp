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

void GetManager::get(const QUrl& url, int kind)
{
    Q_UNUSED(kind)
    if (current_) {
        // Its finished() would otherwise be taken for the new request's.
        QNetworkReply* superseded = current_;
        current_ = nullptr;
        superseded->disconnect(this);
        superseded->abort();
        superseded->deleteLater();
    }
    success_ = false;
    errorString_.clear();
    retries_ = 0;
    request_.setUrl(url);
    request_.setSslConfiguration(trustedCertificates::verifyingConfiguration(request_.sslConfiguration()));
    getReply();
}

void GetManager::getReply()
{
    QNetworkReply* reply = nam_.get(request_);
    current_ = reply;
    // Each request reply is routed here on its own, so the probe's reply never is.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { slotFinished(reply); });
    new ReplyTimeout(reply, timeout_);
}

void GetManager::slotFinished(QNetworkReply* reply)
{
    current_ = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        success_ = false;
        errorString_ = withoutQuery(reply->errorString(), reply->url());
    } else {
        success_ = true;
        errorString_.clear();
        data_ = reply->readAll();
    }
    reply->deleteLater();
    if (!success_ && retries_ < kMaxRetries) {
        ++retries_;
        getReply();
        return;
    }
    emit finished(0);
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
    QNetworkReply* reply = nam_.get(probe);
    new ReplyTimeout(reply, timeout_);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (reply->isRunning())
        loop.exec();
    const bool online = reply->bytesAvailable() != 0;
    reply->deleteLater();
    return online;
}
