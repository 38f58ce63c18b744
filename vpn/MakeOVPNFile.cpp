#include "vpn/MakeOVPNFile.h"

#include "platform/RuntimeFolder.h"
#include "vpn/SafeConfigValue.h"

#include <QDebug>
#include <QTemporaryFile>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// The template as text: its bytes up to the first NUL, read as UTF-8.
QString templateText(const QByteArray& config)
{
    const int nul = config.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? config : config.left(nul));
}

// Switches on the template lines that start with "#<code> ".
void enableLines(QString& text, const QString& code)
{
    text.replace(QStringLiteral("\n#%1 ").arg(code), QStringLiteral("\n"), Qt::CaseSensitive);
}

} // namespace

MakeOVPNFile::MakeOVPNFile() = default;

MakeOVPNFile::~MakeOVPNFile()
{
    removeFile();
}

// Only the Windows settings a service template carries and that are harmless no-ops here: the
// helper refuses a configuration that names anything else (a folder of system programs, a run
// mode), and OpenVPN reads no more than 16 words of a line.
QByteArray MakeOVPNFile::ignoreUnknownOptionLine()
{
    return QByteArrayLiteral("ignore-unknown-option block-outside-dns register-dns ip-win32 tap-sleep "
                             "dhcp-renew dhcp-release show-net-up windows-driver")
        + kLineEnd;
}

// The previous job's file, if the engine has not removed it already.
void MakeOVPNFile::removeFile()
{
    if (file) {
        file->close();
        QFile::remove(file->fileName());
        file.reset();
    }
}

bool MakeOVPNFile::openEmpty()
{
    ok = false;
    removeFile();
    fileName.clear();
    const QString folder = RuntimeFolder::sessionFolder();
    if (folder.isEmpty()) {
        qWarning() << "MakeOVPNFile: no private folder for the configuration file";
        return false;
    }
    // Created 0600 under a name of its own, never over a file that already exists.
    auto created = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/openvpn-XXXXXX.conf"));
    created->setAutoRemove(false);
    if (!created->open()) {
        qWarning() << "MakeOVPNFile: cannot create the configuration file" << created->errorString();
        return false;
    }
    file = std::move(created);
    return true;
}

// A server whose values would add lines of their own: no file is handed on, and what an earlier
// job wrote is removed, so OpenVPN cannot start with another server's configuration.
bool MakeOVPNFile::refuse()
{
    qWarning() << "MakeOVPNFile: refused a server address or port that is not a plain value";
    removeFile();
    fileName.clear();
    return false;
}

bool MakeOVPNFile::makeOvpn(const ConfigServer& config)
{
    ok = false;
    bool safe = SafeConfigValue::isHost(config.host) && SafeConfigValue::isServerName(config.proto);
    for (const QString& port : config.ports)
        safe = safe && SafeConfigValue::isPort(port);
    if (!safe)
        return refuse();
    if (!openEmpty())
        return false;
    for (const QString& port : config.ports)
        file->write(QStringLiteral("remote %1 %2 %3").arg(config.host, port, config.proto).toLocal8Bit()
                    + kLineEnd);
    file->write(ignoreUnknownOptionLine());
    QString text = templateText(config.config);
    enableLines(text, config.proto);
    finish(config, text.toLocal8Bit());
    return true;
}

bool MakeOVPNFile::makeStealthOvpn(const ConfigServer& config)
{
    ok = false;
    if (!SafeConfigValue::isPort(config.localPort))
        return refuse();
    if (!openEmpty())
        return false;
    file->write("proto tcp");
    file->write(QStringLiteral("\r\nremote 127.0.0.1 %1\r\n").arg(config.localPort).toLocal8Bit());
    file->write(ignoreUnknownOptionLine());
    QString text = templateText(config.config);
    enableLines(text, QStringLiteral("tcp"));
    enableLines(text, QStringLiteral("stealth"));
    finish(config, text.toLocal8Bit());
    return true;
}

void MakeOVPNFile::finish(const ConfigServer& config, QByteArray templateBytes)
{
    file->write(templateBytes);
    file->write(kLineEnd + "<cert>" + kLineEnd);
    file->write(config.cert);
    file->write(kLineEnd + "</cert>" + kLineEnd);
    file->write(kLineEnd + "<key>" + kLineEnd);
    file->write(config.key);
    file->write(kLineEnd + "</key>" + kLineEnd);
    file->close();
    ok = true;
    fileName = file->fileName();
}
