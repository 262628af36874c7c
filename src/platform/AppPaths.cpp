/*
 * Settles on one data directory and builds the documents and preferences paths from it. The choice
 * lives in a single process-wide string, written by configure() or setDataDirectory() and filled
 * on the first read if neither has run. The settings file path stands apart: it comes from the
 * config location, so --data-dir and CORVANA_HOME do not move it.
 */
#include "platform/AppPaths.h"

#include "platform/ApplicationIdentifier.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString& configuredDataDirectory() {
    static QString directory;
    return directory;
}

QString defaultDataDirectory() {
    const QString home = qEnvironmentVariable("CORVANA_HOME");
    if (!home.isEmpty())
        return home;
    return AppPaths::standardDataDirectory();
}

QString dataDirectoryArgument(const QStringList& arguments) {
    const QString option = QStringLiteral("--data-dir");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A trailing "--data-dir" with nothing after it matches neither form, so it counts as not
        // given.
        if (argument == option && i + 1 < arguments.size())
            return arguments.at(i + 1);
        // For "--data-dir=/tmp/x" the option is 10 characters, so mid(11) skips the "=" and yields
        // "/tmp/x".
        if (argument.startsWith(option + QLatin1Char('=')))
            return argument.mid(option.size() + 1);
    }
    return {};
}
} // namespace

void AppPaths::configure(const QStringList& arguments) {
    const QString fromArguments = dataDirectoryArgument(arguments);
    setDataDirectory(fromArguments.isEmpty() ? defaultDataDirectory() : fromArguments);
}

void AppPaths::setDataDirectory(const QString& directory) {
    // A relative directory is resolved against the working directory now, so a later change of
    // working directory cannot move the stores.
    configuredDataDirectory() = QDir::cleanPath(QDir(directory).absolutePath());
}

QString AppPaths::dataDirectory() {
    if (configuredDataDirectory().isEmpty())
        setDataDirectory(defaultDataDirectory());
    return configuredDataDirectory();
}

QString AppPaths::standardDataDirectory() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/corvana"));
}

QString AppPaths::documentsDirectory() {
    return dataDirectory() + QStringLiteral("/Documents");
}

QString AppPaths::preferencesFile() {
    return dataDirectory() + QStringLiteral("/Preferences/") + applicationIdentifier +
           QStringLiteral(".plist");
}

QString AppPaths::settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/corvana/settings.ini");
}
