#pragma once

// RemoteConfigValues: the process's one round with the remote-configuration
// service. Creating it registers the default access token and starts the one
// fetch of the process; when the fetch is done (with or without an error)
// fetchComplete turns true and loadingDoneCallback runs on the main thread, so
// that the start screen can go on. There is no later fetch and no retry.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class RemoteConfigService;

class RemoteConfigValues : public QObject {
    Q_OBJECT

public:
    // The remote value every chat request carries as its access token.
    static inline const QString apiTokenKey = QStringLiteral("api_token");

    // Registers the defaults with service and starts the fetch.
    explicit RemoteConfigValues(RemoteConfigService& service, QObject* parent = nullptr);

    // The process's instance on RemoteConfigService::shared(), created on first use.
    static RemoteConfigValues& shared();

    // The current access token: the activated value, else the registered default.
    std::optional<QString> apiToken() const;

    // Run once on the main thread after the fetch has completed, if set by then.
    // Setting it replaces any earlier callback.
    std::function<void()> loadingDoneCallback;
    bool fetchComplete = false;

private:
    RemoteConfigService& m_service;
};
