/*
 * Joins a server's two names with "::" and splits such a text back into the pair.
 */
#include "core/ServerIdentif.h"

#include <QStringList>

namespace {
const QString kSeparator = QStringLiteral("::");
}

QString serverIdentifToString(const ServerIdentif& id)
{
    return id.first + kSeparator + id.second;
}

ServerIdentif serverIdentifFromString(const QString& text)
{
    const QStringList parts = text.split(kSeparator, Qt::KeepEmptyParts);
    // Text without "::" gives an empty pair.
    if (parts.size() < 2)
        return {};
    return { parts.at(0), parts.at(1) };
}
