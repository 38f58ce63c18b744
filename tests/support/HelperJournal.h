#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One helper request as the stand-in's journal records it.
struct HelperCall
{
    int command = -1;
    QMap<QString, QString> fields;
    QString field(const QString& key) const { return fields.value(key); }
};

// Reads the requests out of the helper stand-in's journal text.
QList<HelperCall> parseJournal(const QString& text);

// The arguments the helper started its last OpenVPN with (empty when it started none). While that
// OpenVPN runs, its --config and password arguments name the helper's own copies of the client's
// files, which the client has removed by then.
QStringList lastOpenVpnArguments(const QString& text);
// The argument after the given option in such a list (empty when absent).
QString argumentAfter(const QStringList& arguments, const QString& option, int offset = 1);

// The requests as "N" or, for the firewall and time-zone commands, "1:dnsB", "3:dnsB" and
// "8:restoreR:zone", so a whole sequence compares as one list. Command 6, which the engine's own
// thread sends at the end of every run whatever the screen does meanwhile, is left out: the
// engine's tests look at it on their own.
QStringList summary(const QList<HelperCall>& calls);

// Compares request lists as text, so a failure shows the whole journal summary.
#define QCOMPARE_CALLS(actual, expected)                                                                     \
    do {                                                                                                     \
        const QString calls = (actual).join(QLatin1Char(' '));                                               \
        const QString wanted = QStringList(expected).join(QLatin1Char(' '));                                 \
        QCOMPARE(calls, wanted);                                                                             \
    } while (false)
