#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QUrl>

// Fetches one text by HTTP GET on a thread of its own.
class DownloadConfig : public QThread
{
    Q_OBJECT
public:
    explicit DownloadConfig(const QUrl& url, QObject* parent = nullptr);

    bool succeeded() const { return ok_; }
    // The reply body read as UTF-8 up to its first NUL byte.
    QString text() const { return text_; }

protected:
    void run() override;

private:
    QUrl url_;
    bool ok_ = false;
    QString text_;
};

// Runs a DownloadConfig and waits for it while serving events; the body in the local 8-bit
// encoding, or an empty array on failure.
QByteArray downloadConfigSync(const QUrl& url);
