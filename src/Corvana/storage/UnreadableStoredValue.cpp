/*
 * Writes the stored value to a file of its own and leaves the key untouched; the result tells the
 * caller whether it may now overwrite the key.
 */
#include "storage/UnreadableStoredValue.h"

#include "AppLogging.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/DefaultsStore.h"
#include "platform/plist/BinaryPropertyList.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
QString asideFolder(const DefaultsStore& defaults) {
    // A store that could not keep its own file has no path; the data directory is the fallback.
    return defaults.filePath().isEmpty() ? AppPaths::dataDirectory()
                                         : QFileInfo(defaults.filePath()).absolutePath();
}
} // namespace

bool UnreadableStoredValue::keepAside(const DefaultsStore& defaults, const QString& key,
                                      const QString& extension) {
    const PlistValue* value = defaults.object(key);
    if (!value)
        return true;
    const bool isData = value->data() != nullptr;
    // Data is copied byte for byte. Any other kind of value has to be encoded first, and if that
    // fails bytes stays empty and no file is written.
    const std::optional<QByteArray> bytes =
        isData ? std::optional(*value->data()) : BinaryPropertyList::encode(*value);
    // Goes down to the millisecond, so copies of one key made at different moments get different
    // names.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString path = asideFolder(defaults) + QLatin1Char('/') + key + QLatin1Char('.') + stamp +
                         QStringLiteral(".corrupt.") +
                         (isData ? extension : QStringLiteral("plist"));
    // An encoding failure takes the same path as a failed write, so both are logged below and both
    // return false.
    const Result<void> kept = bytes ? AtomicFile::write(path, *bytes)
                                    : Failure{QStringLiteral("the value cannot be encoded")};
    if (kept) {
        qCInfo(lcStorage).noquote()
            << QStringLiteral("Kept the unreadable value of \"%1\" as %2").arg(key, path);
        return true;
    }
    qCInfo(lcStorage).noquote()
        << QStringLiteral("Could not keep the unreadable value of \"%1\" (%2); it is not replaced")
               .arg(key, kept.error());
    return false;
}
