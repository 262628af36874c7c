/*
 * Checks a link's scheme against a short list and hands a matching link to the system.
 */
#include "chat/ExternalLink.h"

#include "AppLogging.h"

#include <QDesktopServices>

// A relative link has an empty scheme, matches none of the three and is refused.
bool ExternalLink::isAllowed(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

void ExternalLink::open(const QUrl& url) {
    if (!isAllowed(url)) {
        qCInfo(lcChat).noquote() << QStringLiteral("[CHAT] A link with the scheme \"") +
                                        url.scheme() + QStringLiteral("\" is not opened");
        return;
    }
    QDesktopServices::openUrl(url);
}
