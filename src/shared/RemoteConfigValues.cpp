/*
 * Registers the default API token, starts one fetch of the remote values on construction and
 * announces when that fetch has ended. On success the service is told to activate the fetched
 * values; reads of the token go to the service each time and are not cached here.
 */
#include "shared/RemoteConfigValues.h"

#include "platform/BuildSettings.h"
#include "platform/Logging.h"
#include "platform/RemoteConfigService.h"

#include <QCoreApplication>
#include <QPointer>

RemoteConfigValues::RemoteConfigValues(RemoteConfigService& service, QObject* parent)
    : QObject(parent)
    , m_service(service) {
    // Set before the fetch starts, so the default is in place however the fetch turns out.
    m_service.setDefaults({{apiTokenKey, BuildSettings::current().apiTokenDefault}});

    // The completion may outlive this instance; the service outlives its completions.
    RemoteConfigService* const fetchingService = &m_service;
    const QPointer<RemoteConfigValues> self(this);
    m_service.fetch([fetchingService, self](RemoteConfigService::FetchStatus,
                                            const std::optional<QString>& error) {
        if (error) {
            qCInfo(lcRemoteConfig).noquote()
                << QStringLiteral("Uh-oh. Got an error fetching remote values ") + *error;
        } else {
            // Comes ahead of the check on self, so fetched values are activated even when this
            // instance is gone.
            fetchingService->activate([](bool, const std::optional<QString>&) {
                qCInfo(lcRemoteConfig).noquote()
                    << QStringLiteral("Retrieved values from the cloud!");
            });
        }
        if (!self)
            return;
        // Set after a failed fetch as well: it means that the attempt has ended, not that new
        // values arrived.
        self->fetchComplete = true;
        // Queued, so the callback runs from the event loop and is looked up only then; one
        // assigned after construction is still found, even if the fetch ends at once.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self->loadingDoneCallback)
                    self->loadingDoneCallback();
            },
            Qt::QueuedConnection);
    });
}

// Built on the first call, which must come after the application object exists, or the instance
// gets no parent.
RemoteConfigValues& RemoteConfigValues::shared() {
    // Owned by the application object, like the service it talks to.
    static RemoteConfigValues* const values =
        new RemoteConfigValues(RemoteConfigService::shared(), QCoreApplication::instance());
    return *values;
}

std::optional<QString> RemoteConfigValues::apiToken() const {
    return m_service.stringValue(apiTokenKey);
}
