/*
 * Fetches a URL on a worker thread, while downloadConfigSync() keeps the caller's events running
 * until that thread has finished.
 */
#include "vpn/DownloadConfig.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

DownloadConfig::DownloadConfig(const QUrl& url, QObject* parent)
    : QThread(parent)
    , url_(url)
{ }

void DownloadConfig::run()
{
    // Created here, not in the constructor, so that it belongs to the worker thread whose loop
    // drives it.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url_));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    ok_ = reply->error() == QNetworkReply::NoError;
    const QByteArray body = reply->readAll();
    const int nul = body.indexOf('\0');
    text_ = QString::fromUtf8(nul < 0 ? body : body.left(nul));
    delete reply;
}

QByteArray downloadConfigSync(const QUrl& url)
{
    DownloadConfig download(url);
    QEventLoop loop;
    QObject::connect(&download, &QThread::finished, &loop, &QEventLoop::quit);
    download.start(QThread::InheritPriority);
    loop.exec();
    // finished() is emitted shortly before the thread really ends, and download must not be
    // destroyed until then.
    download.wait();
    return download.succeeded() ? download.text().toLocal8Bit() : QByteArray();
}
