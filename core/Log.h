#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The two plain-text logs. The diagnostic log (per-user data folder) receives every Qt message of
// the process; the connection log (program folder) receives the lines about one connection attempt.
// Neither ever receives a password or a private key.

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
void writeLog(const QString& text);

QString diagnosticLogPath();
QString connectionLogPath();

// Line formats, with the time given, so they can be checked exactly.
QString diagnosticLogLine(QtMsgType type, const QString& message, const QDateTime& when);
QString connectionLogLine(const QString& text, const QTime& when);
