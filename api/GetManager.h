#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <memory>

class QNetworkReply;

// A small HTTPS GET engine. Each request keeps its own URL and retry count: a failed attempt is
// sent again at once until five retries are used up, each attempt limited in time. Requests run
// side by side; each ends in finished(id) with the number get() gave it, and its outcome is read
// in that handler: success(), then errorString() or data(). A cancelled request never finishes.
class GetManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRetries = 5;

    GetManager(int timeoutMs, QObject* parent = nullptr);
    ~GetManager() override;

    // Starts a request and returns its number (never 0). kind tags the caller's request and
    // changes nothing.
    int get(const QUrl& url, int kind);
    // Drops a request under way: its reply is aborted unread and finished() is not emitted for it.
    void cancel(int id);
    void cancelAll();
    bool isPending(int id) const { return pending_.contains(id); }

    // Blocking reachability probe: fetches the public site's root page over plain HTTP and tells
    // whether it answered with a body. Leaves the request machinery untouched.
    bool isOnline();

    // The outcome of the request that finished last.
    bool success() const { return success_; }
    QString errorString() const { return errorString_; }
    QByteArray data() const { return data_; }
    int retries() const { return retries_; }
    // The request started last.
    QNetworkRequest request() const { return request_; }

    // Sets the outcome read by a handler as if a request had just ended so (to feed the reply
    // handlers a given body without a network).
    void setOutcome(bool success, const QByteArray& data, const QString& errorString = QString());

    int timeout() const { return timeout_; }
    void setTimeout(int timeoutMs) { timeout_ = timeoutMs; }

signals:
    void progress(int percent);
    void finished(int id);

protected slots:
    void slotDownloadProgress(qlonglong c, qlonglong t);
    void slotFinished(QNetworkReply* reply);

private:
    struct Pending
    {
        QNetworkRequest request;
        int retries = 0;
        QNetworkReply* reply = nullptr;
    };

    void getReply(int id);
    static void dropReply(QNetworkReply* reply, QObject* receiver);
    static QString withoutQuery(QString text, const QUrl& url);

    QNetworkAccessManager& nam();

    // Made with the first request: the program starts five of these, and each manager costs a
    // share of the start before the window is up.
    std::unique_ptr<QNetworkAccessManager> nam_;
    bool success_ = false;
    QString errorString_;
    QByteArray data_;
    int timeout_;
    int retries_ = 0;
    QNetworkRequest request_;
    QHash<int, Pending> pending_;
    int lastId_ = 0;
};
