/*
 * Checks which values BuildSettings::load picks from an environment, a settings file and its
 * built-in defaults. Each test goes through loadWith, which builds both inputs from scratch and
 * returns the loaded settings, so tests share no state. Rejected input is judged by comparing the
 * result with a load that was given nothing.
 */
#include "platform/BuildSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
BuildSettings loadWith(std::initializer_list<std::pair<const char*, const char*>> variables,
                       const QByteArray& fileContent = {}) {
    // The folder is deleted when this function returns, so load has to finish with the file before
    // then. With empty fileContent no file is created, and load gets a path to a missing file.
    QTemporaryDir directory;
    const QString settingsFile = directory.path() + QStringLiteral("/settings.ini");
    if (!fileContent.isEmpty()) {
        QFile file(settingsFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fileContent);
    }
    // Starts empty instead of copying the process environment, so variables set on the test
    // machine cannot change a result.
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return BuildSettings::load(environment, settingsFile);
}
} // namespace

TEST(BuildSettings, DefaultsAreSafe) {
    const BuildSettings settings = loadWith({});
    EXPECT_EQ(settings.backendBaseURL, QStringLiteral("http://127.0.0.1:8787"));
    EXPECT_EQ(settings.remoteConfigURL, QStringLiteral("http://127.0.0.1:8787/remote_config.json"));
    // Any non-zero built-in divisor will do here; the exact number is left open.
    EXPECT_NE(settings.tokenTimeDivisor, 0);
}

TEST(BuildSettings, EnvironmentOverridesFileWhichOverridesBuiltIn) {
    const BuildSettings settings =
        loadWith({{"CORVANA_BACKEND_BASE_URL", "https://env.example.com/"},
                  {"CORVANA_TOKEN_TIME_MULTIPLIER", "-17"},
                  {"CORVANA_BACKEND_TIMEOUT_SECONDS", "5"},
                  {"CORVANA_GOOGLE_CLOUD_API_KEY", "key-from-env"},
                  {"CORVANA_AD_SERVICES_ATTRIBUTION_URL", "https://attribution.example.com"}},
                 "# comment\n"
                 "backendBaseURL = https://file.example.com\n"
                 "supportMailAddress=help@example.com\n"
                 "tokenFactor=9\n"
                 "not a setting line\n");

    // The environment wins over the file's value, and the trailing slash of the input is dropped.
    EXPECT_EQ(settings.backendBaseURL, QStringLiteral("https://env.example.com"));
    EXPECT_EQ(settings.supportMailAddress, QStringLiteral("help@example.com"));
    EXPECT_EQ(settings.tokenTimeMultiplier, -17);
    // This setting comes from the file, which shows that the comment line and the line without an
    // equals sign do not stop the lines around them from being read.
    EXPECT_EQ(settings.tokenFactor, 9);
    EXPECT_EQ(settings.backendTimeoutSeconds, 5);
    EXPECT_EQ(settings.googleCloudApiKey, QStringLiteral("key-from-env"));
    EXPECT_EQ(settings.adServicesAttributionURL, QStringLiteral("https://attribution.example.com"));
}

TEST(BuildSettings, UnacceptableValuesAreIgnored) {
    struct Case {
        const char* variable;
        const char* value;
    };
    // Each row must leave the default in place. For example, 12abc is refused as a whole rather
    // than read as 12, and 99999999999999999999 is too large for a 64-bit integer.
    const Case cases[] = {
        {"CORVANA_BACKEND_BASE_URL", "http://backend.example.com"}, // plain http off loopback
        {"CORVANA_BACKEND_BASE_URL", "ftp://127.0.0.1"},
        {"CORVANA_BACKEND_BASE_URL", "not a url"},
        {"CORVANA_REMOTE_CONFIG_URL", "http://10.0.0.1/config.json"},
        {"CORVANA_TOKEN_TIME_DIVISOR", "0"},
        {"CORVANA_TOKEN_FACTOR", "12abc"},
        {"CORVANA_TOKEN_FACTOR", "99999999999999999999"},
        {"CORVANA_BACKEND_TIMEOUT_SECONDS", "0"},
        {"CORVANA_BACKEND_TIMEOUT_SECONDS", "-5"},
    };
    const BuildSettings defaults = loadWith({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // One variable is set per load, so the checks below also show that a bad value does not
        // disturb the other settings.
        const BuildSettings settings = loadWith({{c.variable, c.value}});
        EXPECT_EQ(settings.backendBaseURL, defaults.backendBaseURL);
        EXPECT_EQ(settings.remoteConfigURL, defaults.remoteConfigURL);
        EXPECT_EQ(settings.tokenTimeDivisor, defaults.tokenTimeDivisor);
        EXPECT_EQ(settings.tokenFactor, defaults.tokenFactor);
        EXPECT_EQ(settings.backendTimeoutSeconds, defaults.backendTimeoutSeconds);
    }
}

TEST(BuildSettings, PlainHttpIsAllowedForLoopbackHosts) {
    for (const char* url :
         {"http://127.0.0.1:9000", "http://localhost:9000", "http://[::1]:9000"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(loadWith({{"CORVANA_BACKEND_BASE_URL", url}}).backendBaseURL,
                  QString::fromUtf8(url));
    }
}
