#include "core/Application.h"
#include "core/Log.h"

#include <QCommandLineParser>
#include <QMessageBox>
#include <QSslSocket>

int main(int argc, char* argv[])
{
    // The client paints with Qt's raster engine only. Without Qt's OpenGL integration on X11 its
    // first window does not load the system's OpenGL driver, which took tens of milliseconds of
    // every start. A value the user set is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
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
