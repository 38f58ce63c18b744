/*
 * Starts Xvfb and learns its display number from the line it prints on standard output.
 */
#include "support/XServer.h"

XServer::~XServer()
{
    process_.stop(5000);
}

bool XServer::start()
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("Xvfb"),
                   { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp") });
    if (!process_.waitForStarted(10000))
        return false;
    // Output may arrive in pieces, and the number is complete only with its line break. The 10
    // seconds apply to each wait, not to the whole loop.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(10000))
            return false;
    }
    const QString number = QString::fromLatin1(process_.readLine().trimmed());
    if (number.isEmpty())
        return false;
    display_ = QLatin1Char(':') + number;
    return true;
}
