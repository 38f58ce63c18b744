#pragma once

#include "updater/UpdateInstaller.h"

#include <QObject>
#include <QString>

#include <memory>

class DownloadFile;

// Asks the service whether a newer client exists, tells when one does, and downloads its installer
// on request. The installer's signature is checked as soon as the download is complete: only a
// verified installer is reported by downloadComplited(), and it is not started here. The main
// window hands it to the application, which starts it once it has ended (UpdateInstaller).
class SoftwareUpdater : public QObject
{
    Q_OBJECT
public:
    // The installer's name in its download folder.
    static const QString kInstallerFileName;

    SoftwareUpdater();
    ~SoftwareUpdater() override;

    // "3.6.9" gives 3 * 100000 + 6 * 1000 + 9; one part is taken unscaled, parts after the third
    // are ignored, and a part that is not a number counts 0.
    static qint64 versionToInt(const QString& version);

    QString version() const { return version_; }
    // The installer that passed its check when the download completed; null before.
    UpdateInstaller verifiedInstaller() const { return installer_; }

signals:
    void newUpdate();
    void versionError();
    void remoteVersion(QString version);
    void progressDownload(float value);
    void downloadComplited(QString path);
    void downloadFailed();
    void installFailed();

public slots:
    void check();
    void downloadUpdate();
    void cancelDownloadUpdate();

private slots:
    void onProgrammUpdate(QString version, QString link, bool success);
    void onDownloadFinished(bool success);

private:
    void dropDownload();

    QString link_;
    QString version_;
    std::shared_ptr<DownloadFile> download_;
    UpdateInstaller installer_;
};
