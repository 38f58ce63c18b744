#include "updater/DownloadFile.h"

#include "api/TrustedCertificates.h"
#include "platform/RuntimeFolder.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {
constexpr int kMaxRedirects = 5;
}

DownloadFile::DownloadFile(const QString& url)
    : url_(url)
    , nam_(std::make_shared<QNetworkAccessManager>())
{ }

DownloadFile::~DownloadFile()
{
    abandon();
}

QString DownloadFile::fileName() const
{
    return file_.fileName();
}

void DownloadFile::start(const QString& fileName)
{
    // QTemporaryDir makes its folder for this user alone; one that is not (a planted link, another
    // owner) must not receive a program that will be run.
    if (!tempDir_.isValid() || !RuntimeFolder::isPrivateFolder(tempDir_.path())) {
        qDebug() << "Error: Create temp dir.";
        emit finished(false);
        return;
    }
    tempDir_.setAutoRemove(false);
    const QString path = QStringLiteral("%1/%2").arg(tempDir_.path(), fileName);
    qDebug() << "Updater file path:" << path;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly)
        || !file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qDebug() << "Error: cannot write the update file:" << file_.errorString();
        file_.close();
        emit finished(false);
        return;
    }

    redirectsLeft_ = kMaxRedirects;
    get(QUrl(url_));
}

void DownloadFile::get(const QUrl& url)
{
    QNetworkRequest request { url };
    request.setSslConfiguration(trustedCertificates::verifyingConfiguration(request.sslConfiguration()));
    // Redirects are followed here, each hop a request of its own. With the network access
    // manager's own following, a chain of hops now and then left a hop's request and its network
    // thread's data unfreed once the manager was gone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The installer's bytes exactly as published: no transfer compression to undo, so the length
    // the server names is the length written.
    request.setRawHeader("Accept-Encoding", "identity");
    reply_ = nam_->get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, &DownloadFile::onDownloadProgress);
    connect(reply_, &QNetworkReply::errorOccurred, this, &DownloadFile::onError);
    connect(reply_, &QNetworkReply::finished, this, &DownloadFile::onFinished);
    connect(reply_, &QNetworkReply::readyRead, this, &DownloadFile::onReadyRead);
}

void DownloadFile::abandon()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_ = nullptr;
    }
    file_.close();
}

bool DownloadFile::answerIsSuccess() const
{
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

// Users of download servers expect their links to move to a mirror; a move away from HTTPS is no
// download of ours. True when the finished answer was a redirect that is being followed.
bool DownloadFile::followRedirect()
{
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant location = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (status < 300 || status >= 400 || location.toUrl().isEmpty()
        || reply_->error() != QNetworkReply::NoError)
        return false;
    const QUrl target = reply_->url().resolved(location.toUrl());
    if (target.scheme() != QLatin1String("https")) {
        qDebug() << "Update download: redirect refused to" << target.toString();
        return false;
    }
    if (redirectsLeft_ <= 0) {
        qDebug() << "Update download: too many redirects";
        return false;
    }
    --redirectsLeft_;
    qDebug() << "Update download redirected to" << target.toString();
    reply_->disconnect(this);
    reply_->deleteLater();
    get(target);
    return true;
}

void DownloadFile::onReadyRead()
{
    if (!reply_ || !file_.isOpen())
        return;
    const QByteArray data = reply_->readAll();
    // An error page or a redirect's own page is never part of the installer.
    if (!answerIsSuccess())
        return;
    if (file_.write(data) != data.size())
        writeFailed_ = true;
    else
        written_ += data.size();
}

void DownloadFile::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // Only against the length the server announced: without one there is no fraction to show.
    Q_UNUSED(bytesTotal)
    if (!reply_ || !answerIsSuccess())
        return;
    const qint64 total = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (total <= 0 || bytesReceived < 0)
        return;
    emit progress(static_cast<float>(double(bytesReceived) / double(total)));
}

void DownloadFile::onError(QNetworkReply::NetworkError code)
{
    Q_UNUSED(code) // reported by onFinished
}

bool DownloadFile::completed()
{
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    QString problem;
    if (reply_->error() != QNetworkReply::NoError)
        problem = reply_->errorString();
    else if (status < 200 || status >= 300)
        problem = QStringLiteral("HTTP status %1").arg(status);
    else if (writeFailed_ || !file_.flush())
        problem = QStringLiteral("cannot write the file: ") + file_.errorString();
    else if (written_ == 0)
        problem = QStringLiteral("empty answer");
    else if (length.isValid() && length.toLongLong() != written_)
        problem = QStringLiteral("%1 of %2 bytes").arg(written_).arg(length.toLongLong());
    if (problem.isEmpty())
        return true;
    qDebug() << "Update download failed:" << problem;
    return false;
}

void DownloadFile::onFinished()
{
    if (followRedirect())
        return;
    const bool success = completed();
    file_.close();
    reply_->disconnect(this);
    reply_->deleteLater();
    reply_ = nullptr;
    emit finished(success);
}
