#pragma once

#include <QObject>

class QNetworkReply;

// Time limit of one network reply: closes the reply if it is still running when the limit is
// reached, which ends it with QNetworkReply::OperationCanceledError. A child of the reply, so it
// goes away, with its timer, together with the reply.
class ReplyTimeout : public QObject
{
    Q_OBJECT
public:
    ReplyTimeout(QNetworkReply* reply, int timeoutMs);

private slots:
    void timeout();
};
