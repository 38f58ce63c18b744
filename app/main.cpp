#include "core/Application.h"
#include "core/Log.h"

#include <QCommandLineParser>
#include <QMessageBox>
#include <QSslSocket>

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    if (!QSslSocket::supportsSsl()) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"),
                              QStringLiteral("SSL libs not found! Link the version %1 library")
                                  .arg(QSslSocket::sslLibraryBuildVersionString()),
                              QMessageBox::Ok);
        return 0;
    }
    qInstallMessageHandler(messageHandler);

    QCommandLineParser parser;
    const QCommandLineOption hiddenOption(QStringLiteral("h"), QStringLiteral("Run appplication hidden"));
    const QCommandLineOption autostartOption(QStringLiteral("a"), QStringLiteral("Autostart mode"));
    parser.addOption(hiddenOption);
    parser.addOption(autostartOption);
    parser.process(app);
    const bool hidden = parser.isSet(hiddenOption);

    if (!app.start(hidden))
        return 0;
    const int code = QApplication::exec();
    app.finish();
    return code;
}
