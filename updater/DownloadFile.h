#pragma once

#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

class QNetworkAccessManager;

// Fetches one file over HTTPS into a new private temporary folder that stays on disk after the
// object is gone (the installer it holds runs after the client has ended). Reports progress as a
// fraction and the end once per start() as a success flag.
//
// A download succeeds only with a 2xx answer that has a body, delivered whole and written whole.
// Redirects are followed from https to https (at most a few); any other redirect ends the download
// as a failure, and the body of an answer that is not 2xx is never written to the file.
class DownloadFile : public QObject
{
    Q_OBJECT
public:
    explicit DownloadFile(const QString& url);
    ~DownloadFile() override;

    // Starts the download into the temporary folder under that name. A failure found here is
    // reported by finished(false) before start() returns.
    void start(const QString& fileName);
    // The full path of the file; empty before start() has chosen it.
    QString fileName() const;
    // Stops the transfer without any report and closes the file; what arrived stays on disk.
    void abandon();

signals:
    // Received bytes as a fraction of the total; only while the total is known.
    void progress(float value);
    void finished(bool success);

private slots:
    void onFinished();
    void onError(QNetworkReply::NetworkError code);
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onReadyRead();

private:
    void get(const QUrl& url);
    bool followRedirect();
    bool answerIsSuccess() const;
    bool completed();

    QString url_;
    std::shared_ptr<QNetworkAccessManager> nam_;
    QFile file_;
    QNetworkReply* reply_ = nullptr;
    QTemporaryDir tempDir_;
    int redirectsLeft_ = 0;
    qint64 written_ = 0;
    bool writeFailed_ = false;
};
