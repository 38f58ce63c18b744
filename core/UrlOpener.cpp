#include "core/UrlOpener.h"

#include <QDebug>
#include <QDesktopServices>

namespace {
UrlOpener::Function& opener()
{
    static UrlOpener::Function function;
    return function;
}
} // namespace

bool UrlOpener::isAllowed(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool UrlOpener::openWebLink(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!isAllowed(url)) {
        // The link may carry account data, so only its scheme goes to the log.
        qWarning() << "Link not opened: not an https link; scheme" << url.scheme();
        return false;
    }
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setFunction(Function function)
{
    opener() = std::move(function);
}
