#pragma once

// ExternalLink: links in answers open outside the app, with the system's
// handler, but only web pages and e-mail addresses: an answer is outside input
// and must not make the app open files or run other handlers.

#include <QUrl>

class ExternalLink {
public:
    ExternalLink() = delete;

    // http, https and mailto links.
    static bool isAllowed(const QUrl& url);
    // Opens an allowed link with the system; any other link is refused with
    // one console line.
    static void open(const QUrl& url);
};
