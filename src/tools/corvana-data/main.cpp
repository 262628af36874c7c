// corvana-data: export and import of a Corvana data directory, for users and support.
//
//   corvana-data export --data-dir DIR [--format json|markdown]
//   corvana-data import --data-dir DIR FILE.json
//
// Export prints to standard output and changes nothing; it may run while
// Corvana runs. Import appends the chats and favourites of an export file; it
// holds the data directory's lock while it works and is refused while Corvana
// (or another import) holds it. Exit codes: 0 done, 1 the data directory
// cannot be read or written, 2 bad usage or a malformed import file, 3 the
// data directory is in use.

#include "platform/AppPaths.h"
#include "platform/DataDirectoryLock.h"
#include "platform/DefaultsStore.h"
#include "platform/Logging.h"
#include "shared/PlistRecords.h"
#include "tools/corvana-data/DataExport.h"
#include "tools/corvana-data/DataImport.h"
#include "tools/corvana-data/StoredData.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
constexpr int failure = 1;
constexpr int usageOrMalformed = 2;
constexpr int inUse = 3;

// Returns the code it was given, so that a caller can report and leave in one statement. The
// message stays out of standard output, where it would mix with an export.
int fail(int code, const QString& reason) {
    std::fprintf(stderr, "corvana-data: %s\n", qUtf8Printable(reason));
    return code;
}

int usage() {
    return fail(usageOrMalformed,
                QStringLiteral("usage: corvana-data export --data-dir DIR [--format json|markdown] "
                               "| corvana-data import --data-dir DIR FILE.json"));
}

// Since format starts as json, export prints JSON by default, and import cannot tell a given
// --format json from none and accepts both.
struct Arguments {
    QString command;
    QString dataDirectory;
    QString format = QStringLiteral("json");
    QStringList files;
};

// Checks only the shape of the line; the command's name is checked in main, and the format and
// number of files by each command. When an option is repeated, the last value counts.
std::optional<Arguments> parseArguments(const QStringList& arguments) {
    if (arguments.size() < 2)
        return std::nullopt;
    Arguments parsed;
    parsed.command = arguments.at(1);
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // An option at the very end has no value and falls through to the test for leading dashes,
        // so export --data-dir alone is refused.
        const bool hasValue = i + 1 < arguments.size();
        // Stepping i here consumes the value, which would otherwise be taken for a file on the
        // next round.
        if (argument == QLatin1String("--data-dir") && hasValue)
            parsed.dataDirectory = arguments.at(++i);
        else if (argument == QLatin1String("--format") && hasValue)
            parsed.format = arguments.at(++i);
        else if (argument.startsWith(QLatin1String("--")))
            return std::nullopt;
        else
            parsed.files << argument;
    }
    // There is no default directory: leaving the option out is a usage error, as is an empty
    // value.
    if (parsed.dataDirectory.isEmpty())
        return std::nullopt;
    return parsed;
}

int exportData(const Arguments& arguments) {
    const bool json = arguments.format == QLatin1String("json");
    if ((!json && arguments.format != QLatin1String("markdown")) || !arguments.files.isEmpty())
        return usage();
    // Checked before reading, so that a mistyped path is reported as such and not as an unreadable
    // preferences file.
    const QFileInfo directory(AppPaths::dataDirectory());
    if (!directory.isDir())
        return fail(failure,
                    directory.exists()
                        ? directory.filePath() + QStringLiteral(" is not a folder")
                        : QStringLiteral("there is no data directory at ") + directory.filePath());
    // All lists are decoded before the first byte is printed, so a failure here leaves standard
    // output empty.
    const Result<StoredData> data = StoredData::read();
    if (!data)
        return fail(failure, data.error());
    const QByteArray output = json ? DataExport::json(*data) : DataExport::markdown(*data).toUtf8();
    std::fwrite(output.constData(), 1, static_cast<std::size_t>(output.size()), stdout);
    return 0;
}

int importData(const Arguments& arguments) {
    if (arguments.files.size() != 1 || arguments.format != QLatin1String("json"))
        return usage();
    QFile file(arguments.files.first());
    if (!file.open(QIODevice::ReadOnly))
        return fail(usageOrMalformed, file.fileName() + QStringLiteral(": ") + file.errorString());
    QString error;
    // Parsed before the lock is requested, so a malformed file ends with 2 even while Corvana is
    // running.
    std::optional<DataImport::ImportFile> imported = DataImport::parse(file.readAll(), &error);
    if (!imported)
        return fail(usageOrMalformed, file.fileName() + QStringLiteral(": ") + error);
    // Must come before the stored data is read: chats saved by Corvana between that read and the
    // write below would otherwise be overwritten. The lock object lives until the function
    // returns, so it covers the flush as well.
    const DataDirectoryLock lock(AppPaths::dataDirectory());
    if (lock.state() == DataDirectoryLock::State::HeldElsewhere)
        return fail(inUse, QStringLiteral("nothing imported: ") + lock.reason() +
                               QStringLiteral("; quit Corvana and import again"));
    // A lock that is neither held here nor elsewhere is a problem with the directory itself, hence
    // the other exit code.
    if (lock.state() != DataDirectoryLock::State::Held)
        return fail(failure, QStringLiteral("nothing imported: ") + lock.reason());
    Result<StoredData> data = StoredData::read();
    if (!data)
        return fail(failure, data.error());

    // Counted now, because the records are moved into merge below and the vectors left behind no
    // longer tell how many there were.
    const std::size_t chatCount = imported->chats.size();
    const std::size_t favoriteCount = imported->favorites.size();
    const int renumbered = DataImport::merge(data->chats, data->favorites, std::move(*imported));
    // Both lists are encoded before the store is opened, so a failure in either one leaves the
    // stored data as it was.
    const std::optional<QByteArray> chats = PlistRecords::encodeArray(data->chats);
    const std::optional<QByteArray> favorites = PlistRecords::encodeArray(data->favorites);
    if (!chats || !favorites)
        return fail(failure, QStringLiteral("the merged records cannot be encoded"));
    // Chats and favourites are set together, since renumbered chats and the favourites that point
    // to them only fit as a pair. The image history is read above but is not among the values set.
    PlistDictionary values;
    values.append(QStringLiteral("allSavedChats"), *chats);
    values.append(QStringLiteral("allSavedFavorites"), *favorites);
    DefaultsStore preferences(AppPaths::preferencesFile());
    preferences.setObjects(values);
    // Success is reported only once flush has confirmed the write; the counts go to standard error
    // like the other messages.
    if (!preferences.flush())
        return fail(failure, QStringLiteral("the data directory could not be written"));
    std::fprintf(stderr, "corvana-data: imported %zu chats (%d with a new id) and %zu favourites\n",
                 chatCount, renumbered, favoriteCount);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    // Standard output carries the export; diagnostics go to standard error.
    Logging::install(stderr);
    QCoreApplication application(argc, argv);
    const std::optional<Arguments> arguments = parseArguments(application.arguments());
    if (!arguments)
        return usage();
    // Must precede both commands: they ask AppPaths for the directory and the preferences file
    // without passing a path themselves.
    AppPaths::setDataDirectory(arguments->dataDirectory);
    if (arguments->command == QLatin1String("export"))
        return exportData(*arguments);
    if (arguments->command == QLatin1String("import"))
        return importData(*arguments);
    // Reached by any other command name; the comparison is case-sensitive, so Export ends here
    // too.
    return usage();
}
