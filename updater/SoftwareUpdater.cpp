#include "updater/SoftwareUpdater.h"

#include "api/NetworkManager.h"
#include "core/Version.h"
#include "updater/DownloadFile.h"

#include <QDebug>
#include <QStringList>

const QString SoftwareUpdater::kInstallerFileName = QStringLiteral("vantrel_update.run");

SoftwareUpdater::SoftwareUpdater() = default;

SoftwareUpdater::~SoftwareUpdater()
{
    dropDownload();
}

qint64 SoftwareUpdater::versionToInt(const QString& version)
{
    // Computed in 64 bits: the parts are not limited, and a long one must not overflow.
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    auto part = [&parts](int i) { return qint64(parts.at(i).toInt()); };
    if (parts.size() == 1)
        return part(0);
    if (parts.size() == 2)
        return part(0) * 100000 + part(1) * 1000;
    return part(0) * 100000 + part(1) * 1000 + part(2);
}

void SoftwareUpdater::check()
{
    link_.clear();
    connect(NetworkManager::instance(), &NetworkManager::programUpdate, this,
            &SoftwareUpdater::onProgrammUpdate, Qt::UniqueConnection);
    NetworkManager::instance()->programUpdateRequest();
}

void SoftwareUpdater::onProgrammUpdate(QString version, QString link, bool success)
{
    qDebug() << "onProgrammUpdate" << version << link << (success ? "true" : "false");
    // One answer per check.
    disconnect(NetworkManager::instance(), &NetworkManager::programUpdate, this,
               &SoftwareUpdater::onProgrammUpdate);
    if (!success || version.isEmpty() || link.isEmpty()) {
        emit versionError();
        return;
    }
    const qint64 own = versionToInt(kAppVersion);
    const qint64 offered = versionToInt(version);
    emit remoteVersion(version);
    if (own < offered) {
        version_ = version;
        link_ = link;
        emit newUpdate();
    }
}

void SoftwareUpdater::downloadUpdate()
{
    dropDownload();
    installer_ = UpdateInstaller();
    download_ = std::shared_ptr<DownloadFile>(new DownloadFile(link_), [](DownloadFile* download) {
        // It may be the object reporting right now: it goes once control is back in the event loop.
        download->deleteLater();
    });
    connect(download_.get(), &DownloadFile::progress, this, &SoftwareUpdater::progressDownload);
    connect(download_.get(), &DownloadFile::finished, this, &SoftwareUpdater::onDownloadFinished);
    download_->start(kInstallerFileName);
}

void SoftwareUpdater::cancelDownloadUpdate()
{
    dropDownload();
}

// The transfer stops at once, without a report; the partly written file stays in its folder.
void SoftwareUpdater::dropDownload()
{
    if (!download_)
        return;
    download_->disconnect(this);
    download_->abandon();
    download_.reset();
}

void SoftwareUpdater::onDownloadFinished(bool success)
{
    if (!success || !download_) {
        emit downloadFailed();
        return;
    }
    // Checked now, while the window is there to say so; only a verified installer leads on to
    // the exit that runs it.
    const QString path = download_->fileName();
    QString why;
    installer_ = UpdateInstaller::verify(path, &why);
    if (installer_.isNull()) {
        qDebug() << "Error: Failed to run update process." << why;
        emit installFailed();
        return;
    }
    emit downloadComplited(path);
}
