#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Hands web links that come from the service to the desktop's browser. The desktop opener passes
// any scheme on (file:, javascript:, custom handlers), so only https links with a host leave the
// program; anything else is logged, without the link itself, and dropped.
class UrlOpener
{
public:
    using Function = std::function<bool(const QUrl& url)>;

    // Parses text tolerantly and opens it when it is an https link. True when it was handed on.
    static bool openWebLink(const QString& text);
    static bool isAllowed(const QUrl& url);

    // Test seam: the function that receives allowed links instead of the desktop; an empty
    // function restores the desktop opener.
    static void setFunction(Function function);
};
