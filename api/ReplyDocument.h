#pragma once

#include "core/ServerInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringRef>
#include <QVector>
#include <QXmlStreamAttributes>

// A service reply read in one pass: the direct children of the document element, in document
// order. "vpn" elements, thousands in a large account's reply, are decoded into server records as
// they are read; other elements keep their attributes and their whole text. A body that is not a
// well-formed document gives nothing.
class ReplyDocument
{
public:
    struct Element
    {
        QString tag;
        QXmlStreamAttributes attributes; // not kept for "vpn"
        QString text; // all text inside the element
        ServerInfo server; // "vpn" only: every field the reply carries
    };

    // False when the body is not a well-formed document.
    bool read(const QByteArray& body);
    const QVector<Element>& elements() const { return elements_; }

    // Base64 value read as UTF-8 text up to the first NUL; characters outside the alphabet are
    // skipped.
    static QString base64Text(QStringView text);
    static QByteArray base64Bytes(QStringView text);

private:
    static void readServer(const QXmlStreamAttributes& attributes, ServerInfo* server);

    QVector<Element> elements_;
};
