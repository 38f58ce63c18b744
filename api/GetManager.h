#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

class QNetworkReply;

// A small HTTPS GET engine: one stored request, sent again at once after a failed attempt until
// five retries are used up, each attempt limited in time. The outcome is read after finished(int):
// success(), then errorString() or data(). One request at a time per manager: a new request
// replaces one still under way, whose reply is dropped unread.
class GetManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRetries = 5;

    GetManager(int timeoutMs, QObject* parent = nullptr);

    // Starts a request. kind tags the caller's request and changes nothing.
    void get(const QUrl& url, int kind);

    // Blocking reachability probe: fetches the public site's root page over plain HTTP and tells
    // whether it answered with a body. Leaves the request machinery untouched.
    bool isOnline();

    bool success() const { return success_; }
    QString errorString() const { return errorString_; }
    QByteArray data() const { return data_; }
    int retries() const { return retries_; }
    QNetworkRequest request() const { return request_; }

    int timeout() const { return timeout_; }
    void setTimeout(int timeoutMs) { timeout_ = timeoutMs; }

signals:
    void progress(int percent);
    void finished(int);

protected slots:
    void slotDownloadProgress(qlonglong c, qlonglong t);
    void slotFinished(QNetworkReply* reply);
    void getReply();

private:
    static QString withoutQuery(QString text, const QUrl& url);

    QNetworkAccessManager nam_;
    bool success_ = false;
    QString errorString_;
    QByteArray data_;
    int timeout_;
    int retries_ = 0;
    QNetworkRequest request_;
    QNetworkReply* current_ = nullptr;
};
