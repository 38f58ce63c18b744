/*
 * Arms a one-shot timer at construction; on expiry the parent reply is closed only if still
 * running.
 */
#include "api/ReplyTimeout.h"

#include <QNetworkReply>
#include <QTimer>

ReplyTimeout::ReplyTimeout(QNetworkReply* reply, int timeoutMs)
    : QObject(reply)
{
    if (reply)
        QTimer::singleShot(timeoutMs, this, &ReplyTimeout::timeout);
}

void ReplyTimeout::timeout()
{
    auto* reply = qobject_cast<QNetworkReply*>(parent());
    if (reply && reply->isRunning())
        reply->close();
}
