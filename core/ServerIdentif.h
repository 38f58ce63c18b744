#pragma once

#include <QPair>
#include <QString>

// Identifies a server across pages, settings and favourites: (VPN login, server name).
using ServerIdentif = QPair<QString, QString>;

QString serverIdentifToString(const ServerIdentif& id);
ServerIdentif serverIdentifFromString(const QString& text);
