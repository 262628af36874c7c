/*
 * Turns a tracking status into log text and reporter switches, then hands the attribution to a
 * pool thread. The switches are written again at each determined answer, while the attribution
 * depends only on attributionSent, a static without a lock, which is why the calls belong on one
 * thread.
 */
#include "analytics/TrackingAuthorizationHandler.h"

#include "AppLogging.h"
#include "analytics/SearchAdsAttribution.h"
#include "platform/AttributionTokenSource.h"
#include "platform/BuildSettings.h"
#include "platform/TrackingAuthorizationStatus.h"
#include "platform/analytics/AnalyticsReporter.h"

#include <QThreadPool>
#include <QUrl>

namespace {
// In memory only: the attribution is sent once per launch.
bool attributionSent = false;
} // namespace

QString TrackingAuthorizationHandler::statusName(int status) {
    switch (status) {
    case TrackingAuthorizationStatus::notDetermined:
        return QStringLiteral("Not Determined");
    case TrackingAuthorizationStatus::restricted:
        return QStringLiteral("Restricted");
    case TrackingAuthorizationStatus::denied:
        return QStringLiteral("Denied");
    case TrackingAuthorizationStatus::authorized:
        return QStringLiteral("Authorized");
    default:
        return QStringLiteral("Unknown");
    }
}

void TrackingAuthorizationHandler::handleTrackingAuthorization(int status) {
    qCInfo(lcAnalytics).noquote() << QStringLiteral("Tracking authorization: ") +
                                         statusName(status);
    // Status 2 passes false to both setters, status 0 reaches neither. With no configured reporter
    // the switches are passed over, yet the attribution below still starts.
    if (status != TrackingAuthorizationStatus::notDetermined) {
        if (AnalyticsReporter* reporter = AnalyticsReporter::configured()) {
            const bool enabled = status == TrackingAuthorizationStatus::authorized;
            reporter->setAdvertiserTrackingEnabled(enabled);
            reporter->setAdvertiserIDCollectionEnabled(enabled);
        }
    }
    if (attributionSent)
        return;
    // Set before the work is queued, so a later call returns above even while the first attempt
    // runs or after it has failed.
    attributionSent = true;
    const AttributionTokenSource& source = AttributionTokenSource::configured();
    const QUrl url(BuildSettings::current().adServicesAttributionURL);
    // The task holds source by reference, so the configured source must outlive it; url is copied.
    QThreadPool::globalInstance()->start(
        [&source, url] { SearchAdsAttribution::sendSearchAdsAttribution(source, url); });
}
