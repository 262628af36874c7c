#pragma once

// The build settings: values fixed when Corvana is built (CMake cache
// variables, see cmake/BuildSettings.cmake), each overridable at run time by
// the user's settings file (AppPaths::settingsFile(), "name=value" lines) and,
// above that, by the environment variable CORVANA_ + the name in upper snake
// case (backendBaseURL -> CORVANA_BACKEND_BASE_URL).
//
// URLs must use https; plain http is accepted for loopback hosts only. A value
// that is not acceptable is ignored with a console line naming the setting
// (never its value) and the built-in value stays.

#include <QProcessEnvironment>
#include <QString>

#include <cstdint>

struct BuildSettings {
    QString backendBaseURL;
    QString apiTokenDefault;   // secret
    QString googleCloudApiKey; // secret
    QString textToSpeechHost;
    QString translationBaseURL;
    QString supportMailAddress;
    QString appStorePageURL;
    QString familySharingHelpURL;
    QString termsDocument;
    QString privacyDocument;
    QString adServicesAttributionURL;
    std::int64_t tokenTimeMultiplier = 0;
    std::int64_t tokenTimeDivisor = 1;
    std::int64_t tokenFactor = 0;
    // How long a one-shot backend exchange may go without any data (> 0).
    std::int64_t backendTimeoutSeconds = 60;
    QString remoteConfigURL;

    // The process's settings, read once on first use from the process
    // environment and AppPaths::settingsFile().
    static const BuildSettings& current();

    // The built-in values with the overrides of settingsFile and environment.
    static BuildSettings load(const QProcessEnvironment& environment, const QString& settingsFile);

    // Whether host is this machine ("localhost" or a loopback address): the
    // only hosts reached without TLS.
    static bool isLoopbackHost(const QString& host);
};
