#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>

// Small pieces every benchmark uses.
namespace benchmark {

// The middle value; 0 for no values. Medians keep one slow run under load from moving a figure.
template<typename Container>
double median(Container values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Serves events until sender emits signal, at most timeoutMs. True when it came.
template<typename Signal, typename Sender>
bool waitFor(Sender* sender, Signal signal, int timeoutMs)
{
    QEventLoop loop;
    bool fired = false;
    const auto connection = QObject::connect(sender, signal, &loop, [&] {
        fired = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return fired;
}

// The floor of a reply's handling: the document parsed and every value Base64-decoded, nothing
// kept. Returns the decoded size, so the work cannot be left out.
inline qint64 floorWork(const QByteArray& body)
{
    QDomDocument document;
    document.setContent(body);
    qint64 decoded = 0;
    const QDomElement root = document.documentElement();
    for (QDomElement element = root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            if (attribute.name() != QLatin1String("type"))
                decoded += QByteArray::fromBase64(attribute.value().toLatin1()).size();
        }
        decoded += QByteArray::fromBase64(element.text().toLatin1()).size();
    }
    return decoded;
}

} // namespace benchmark
