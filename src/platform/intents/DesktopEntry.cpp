/*
 * Turns a shortcut into the text of a launcher entry, stores it under a path built from the intent
 * type, and tells whether that text is already in place. The command is quoted argument by
 * argument, joined with blanks, and only for the file given its percent and backslash escapes.
 * Installing and checking share the same path and text functions, so they agree on both place and
 * bytes.
 */
#include "platform/intents/DesktopEntry.h"

#include "platform/ApplicationIdentifier.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Characters that oblige an Exec argument to be quoted.
const QString reservedCharacters = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Characters escaped by a backslash inside a quoted argument.
const QString escapedCharacters = QStringLiteral("\"`$\\");

// The file's escapes for a string value: backslash, line breaks and tabs.
QString escapedValue(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    // One pass over the input, so a backslash added for one character is not escaped again by a
    // later step.
    for (const QChar character : value) {
        switch (character.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace

namespace DesktopEntry {

QString applicationsDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications");
}

QString entryPath(const Shortcut& shortcut) {
    return applicationsDirectory() + QLatin1Char('/') + applicationIdentifier + QLatin1Char('.') +
           shortcut.intentType + QStringLiteral(".desktop");
}

QString quotedArgument(const QString& argument) {
    // The empty case needs its own test: none_of() is true for an empty string, and an unquoted
    // empty argument would vanish between the blanks.
    const bool plain = !argument.isEmpty() &&
                       std::none_of(argument.cbegin(), argument.cend(), [](QChar character) {
                           return reservedCharacters.contains(character);
                       });
    if (plain)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar character : argument) {
        if (escapedCharacters.contains(character))
            quoted += QLatin1Char('\\');
        quoted += character;
    }
    return quoted + QLatin1Char('"');
}

QString commandLine(const QStringList& command) {
    QStringList quoted;
    quoted.reserve(command.size());
    for (const QString& argument : command)
        quoted.append(quotedArgument(argument));
    return quoted.join(QLatin1Char(' '));
}

QString execValue(const QStringList& command) {
    QString value = commandLine(command);
    // The argument a%\b arrives here as "a%\\b", becomes "a%%\\b", and is written to the file as
    // "a%%\\\\b".
    value.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escapedValue(value);
}

QByteArray contents(const Shortcut& shortcut) {
    // isInstalled() compares bytes, so changing a key, its order or its wording makes entries
    // written earlier count as not installed.
    const QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=") + escapedValue(shortcut.suggestedInvocationPhrase),
        QStringLiteral("Comment=") + escapedValue(shortcut.comment),
        QStringLiteral("Exec=") + execValue(shortcut.command),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Utility;"),
    };
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

bool isInstalled(const Shortcut& shortcut) {
    QFile file(entryPath(shortcut));
    // A missing or unreadable file counts as not installed.
    return file.open(QIODevice::ReadOnly) && file.readAll() == contents(shortcut);
}

Result<VoiceShortcut> install(const Shortcut& shortcut) {
    const QString path = entryPath(shortcut);
    // The reason is wrapped anew because Result<void> does not convert to Result<VoiceShortcut>.
    if (const Result<void> written = AtomicFile::write(path, contents(shortcut)); !written)
        return Failure{written.error()};
    return VoiceShortcut{shortcut.suggestedInvocationPhrase, path, commandLine(shortcut.command)};
}

} // namespace DesktopEntry
