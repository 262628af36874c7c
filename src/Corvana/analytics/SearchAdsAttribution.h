#pragma once

// The install's search-ads attribution: the attribution token is posted to the
// attribution service and the campaign data of its answer becomes user
// properties of the analytics reporter. Every failure is only logged; nothing
// is retried or shown.

#include <QJsonObject>
#include <QUrl>

#include <functional>

class AttributionTokenSource;

class SearchAdsAttribution {
public:
    // Asks source for the token on the calling thread (a background thread:
    // a source may block), then posts the token to url from the main thread,
    // where the answer is handled. finished runs on the main thread once the
    // attempt is over, whatever its outcome.
    static void sendSearchAdsAttribution(const AttributionTokenSource& source, const QUrl& url,
                                         std::function<void()> finished = {});

    // Sets the user property of each campaign key of record that is present
    // with its expected type, in a fixed order, on the configured reporter.
    static void setUserProperties(const QJsonObject& record);
};
