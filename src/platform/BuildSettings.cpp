/*
 * Builds the settings in layers: compiled-in defaults first, then the settings file, then the
 * environment. One table drives both override layers, giving for each setting its outside name,
 * the check its text must pass and the function that stores it. load() assembles a fresh copy from
 * the sources it is given, while current() keeps one copy for the process. A new setting needs a
 * field, a line in builtIn() and a table row; without the row it cannot be overridden.
 */
#include "platform/BuildSettings.h"

#include "BuildSettingsDefaults.h"
#include "platform/AppPaths.h"
#include "platform/Logging.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QUrl>

#include <functional>

namespace {
// The check an override's text must pass. Divisor takes any integer but zero, negative ones
// included; Positive takes only integers above zero.
enum class Kind { Text, URL, Integer, Divisor, Positive };

struct Setting {
    const char* name;
    Kind kind;
    // Stores the text in its field. It does no checking of its own, so it must run only after
    // isAcceptable() has passed the same text.
    std::function<void(BuildSettings&, const QString&)> assign;
};

// backendBaseURL -> BACKEND_BASE_URL
QString upperSnakeCase(const QString& name) {
    QString result;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A capital starts a word after a lower-case letter, or when it ends a run of capitals and
        // a lower-case letter follows. In "backendBaseURL" the B and the U get an underscore, but
        // R and L do not, so URL stays whole; "URLName" would become URL_NAME.
        const bool wordStart =
            i > 0 && name[i].isUpper() &&
            (name[i - 1].isLower() || (i + 1 < name.size() && name[i + 1].isLower()));
        if (wordStart)
            result += QLatin1Char('_');
        result += name[i].toUpper();
    }
    return result;
}

bool isAcceptableURL(const QString& text) {
    if (text.isEmpty())
        return true; // an empty URL turns the feature off
    const QUrl url(text, QUrl::StrictMode);
    // Text such as "example.com/api" parses as a bare path with no host, so it is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return url.scheme() == QLatin1String("https") ||
           (url.scheme() == QLatin1String("http") && BuildSettings::isLoopbackHost(url.host()));
}

std::optional<std::int64_t> parseInteger(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // The whole text must be a decimal number within 64 bits: "12abc", an empty text and an
    // overflowing number all give nullopt.
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

bool isAcceptable(Kind kind, const QString& value) {
    switch (kind) {
    case Kind::Text:
        return true;
    case Kind::URL:
        return isAcceptableURL(value);
    case Kind::Integer:
        return parseInteger(value).has_value();
    case Kind::Divisor:
        // Text that is not a number falls back to 0, the very value refused here, so one
        // comparison rejects both "abc" and "0". The Positive case works the same way.
        return parseInteger(value).value_or(0) != 0;
    case Kind::Positive:
        return parseInteger(value).value_or(0) > 0;
    }
    return false;
}

template <QString BuildSettings::*field>
void assignText(BuildSettings& settings, const QString& value) {
    settings.*field = value;
}

template <std::int64_t BuildSettings::*field>
void assignInteger(BuildSettings& settings, const QString& value) {
    // The dereference relies on apply() having checked the value: every integer kind in the table
    // accepts only text that parseInteger() can read.
    settings.*field = *parseInteger(value);
}

const std::vector<Setting>& settingTable() {
    // Each name is used as written for the key in the settings file and, in upper snake case, for
    // the environment variable. Renaming one therefore breaks users' existing overrides.
    static const std::vector<Setting> table = {
        {"backendBaseURL", Kind::URL, assignText<&BuildSettings::backendBaseURL>},
        {"apiTokenDefault", Kind::Text, assignText<&BuildSettings::apiTokenDefault>},
        {"googleCloudApiKey", Kind::Text, assignText<&BuildSettings::googleCloudApiKey>},
        {"textToSpeechHost", Kind::Text, assignText<&BuildSettings::textToSpeechHost>},
        {"translationBaseURL", Kind::URL, assignText<&BuildSettings::translationBaseURL>},
        {"supportMailAddress", Kind::Text, assignText<&BuildSettings::supportMailAddress>},
        {"appStorePageURL", Kind::URL, assignText<&BuildSettings::appStorePageURL>},
        {"familySharingHelpURL", Kind::URL, assignText<&BuildSettings::familySharingHelpURL>},
        {"termsDocument", Kind::Text, assignText<&BuildSettings::termsDocument>},
        {"privacyDocument", Kind::Text, assignText<&BuildSettings::privacyDocument>},
        {"adServicesAttributionURL", Kind::URL,
         assignText<&BuildSettings::adServicesAttributionURL>},
        {"tokenTimeMultiplier", Kind::Integer, assignInteger<&BuildSettings::tokenTimeMultiplier>},
        {"tokenTimeDivisor", Kind::Divisor, assignInteger<&BuildSettings::tokenTimeDivisor>},
        {"tokenFactor", Kind::Integer, assignInteger<&BuildSettings::tokenFactor>},
        {"backendTimeoutSeconds", Kind::Positive,
         assignInteger<&BuildSettings::backendTimeoutSeconds>},
        {"remoteConfigURL", Kind::URL, assignText<&BuildSettings::remoteConfigURL>},
    };
    return table;
}

BuildSettings builtIn() {
    namespace D = BuildSettingsDefaults;
    BuildSettings settings;
    settings.backendBaseURL = QString::fromUtf8(D::backendBaseURL);
    settings.apiTokenDefault = QString::fromUtf8(D::apiTokenDefault);
    settings.googleCloudApiKey = QString::fromUtf8(D::googleCloudApiKey);
    settings.textToSpeechHost = QString::fromUtf8(D::textToSpeechHost);
    settings.translationBaseURL = QString::fromUtf8(D::translationBaseURL);
    settings.supportMailAddress = QString::fromUtf8(D::supportMailAddress);
    settings.appStorePageURL = QString::fromUtf8(D::appStorePageURL);
    settings.familySharingHelpURL = QString::fromUtf8(D::familySharingHelpURL);
    settings.termsDocument = QString::fromUtf8(D::termsDocument);
    settings.privacyDocument = QString::fromUtf8(D::privacyDocument);
    settings.adServicesAttributionURL = QString::fromUtf8(D::adServicesAttributionURL);
    settings.tokenTimeMultiplier = D::tokenTimeMultiplier;
    settings.tokenTimeDivisor = D::tokenTimeDivisor;
    settings.tokenFactor = D::tokenFactor;
    settings.backendTimeoutSeconds = D::backendTimeoutSeconds;
    settings.remoteConfigURL = QString::fromUtf8(D::remoteConfigURL);
    return settings;
}

// "name=value" lines; blank lines and lines starting with # are skipped.
QHash<QString, QString> readSettingsFile(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    // A file that is missing or cannot be opened simply means no overrides; nothing is logged.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) and lines with an empty name (0).
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}

void apply(BuildSettings& settings, const Setting& setting, const QString& value,
           const QString& source) {
    // A refused value leaves what the setting already holds, so a bad environment variable falls
    // back to an accepted file value before the built-in one.
    if (!isAcceptable(setting.kind, value)) {
        qCInfo(lcPlatform).noquote()
            << QStringLiteral("Build setting %1 from %2 is not acceptable and is ignored")
                   .arg(QLatin1String(setting.name), source);
        return;
    }
    setting.assign(settings, value);
}
} // namespace

bool BuildSettings::isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

BuildSettings BuildSettings::load(const QProcessEnvironment& environment,
                                  const QString& settingsFile) {
    BuildSettings settings = builtIn();
    const QHash<QString, QString> fileValues = readSettingsFile(settingsFile);
    // Lookups start from the table, so unknown names in the file are ignored without a message.
    for (const Setting& setting : settingTable()) {
        const QString name = QLatin1String(setting.name);
        if (fileValues.contains(name))
            apply(settings, setting, fileValues.value(name), settingsFile);
        const QString variable = QStringLiteral("CORVANA_") + upperSnakeCase(name);
        // Tests presence, not content: a variable set to nothing still overrides and can clear a
        // text or URL, whereas an integer setting refuses the empty text.
        if (environment.contains(variable))
            apply(settings, setting, environment.value(variable), variable);
    }
    while (settings.backendBaseURL.endsWith(QLatin1Char('/')))
        settings.backendBaseURL.chop(1);
    return settings;
}

const BuildSettings& BuildSettings::current() {
    // Initialised once, even when threads race to the first call. Later edits to the file or the
    // environment take effect only in a new process.
    static const BuildSettings settings =
        load(QProcessEnvironment::systemEnvironment(), AppPaths::settingsFile());
    return settings;
}
