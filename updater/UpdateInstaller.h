#pragma once

#include <QByteArray>
#include <QString>

// A downloaded installer that passed its signature check, and its start. The check remembers the
// digest of the very bytes it verified; the start checks the file again, signature and digest,
// right before it runs it, so what runs is what was verified.
class UpdateInstaller
{
public:
    // The one argument the installer gets: install without asking.
    static const QString kArgument;

    UpdateInstaller() = default;

    // Checks the file's signature against the configured trust. On success the file becomes
    // executable by its owner only and the installer is returned; otherwise a null one, with the
    // reason in *why.
    static UpdateInstaller verify(const QString& path, QString* why);

    bool isNull() const { return path_.isEmpty(); }
    QString path() const { return path_; }

    // Checks the file again and starts it detached with kArgument; the client does not wait for
    // it. False, logged, when the file is no longer the one verified or does not start.
    bool start() const;

private:
    UpdateInstaller(const QString& path, const QByteArray& digest);
    static QByteArray verifiedDigest(const QString& path, QString* why);

    QString path_;
    QByteArray digest_;
};
