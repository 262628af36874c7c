/*
 * Keeps the preferences in memory and hands a complete snapshot to the writer thread when a change
 * is to be saved. A value is either present in the dictionary or represented there by an empty
 * placeholder, with an encoder that produces its bytes on demand, at a read or during a write.
 * Loading sets a damaged file aside first; if that fails, the file path is cleared, and from then
 * on changes stay in memory only.
 */
#include "platform/DefaultsStore.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Logging.h"
#include "platform/plist/BinaryPropertyList.h"

#include <QDateTime>
#include <QFile>

#include <utility>
#include <vector>

namespace {
using EncodedValues =
    std::vector<std::pair<QString, std::shared_ptr<const DefaultsStore::DataEncoder>>>;

QString asidePath(const QString& filePath) {
    // The stamp has a resolution of one second. QFile's rename and copy do not overwrite, so a
    // second file set aside under the same name counts as not kept.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return filePath + QLatin1Char('.') + stamp + QStringLiteral(".corrupt");
}

// Runs on the writer thread: the snapshot's encoded values are made, then the
// whole dictionary is written.
bool write(const QString& filePath, PlistDictionary values, const EncodedValues& encoded) {
    for (const auto& [key, encoder] : encoded) {
        // One value that cannot be encoded abandons the whole write, so the previous file stays
        // complete instead of being replaced by one with an empty placeholder.
        std::optional<QByteArray> bytes = (*encoder)();
        if (!bytes) {
            qCInfo(lcPlatform).noquote()
                << QStringLiteral("Preferences not saved: the value of \"%1\" cannot be encoded")
                       .arg(key);
            return false;
        }
        values.insert(key, std::move(*bytes));
    }
    const std::optional<QByteArray> bytes =
        BinaryPropertyList::encode(PlistValue(std::move(values)));
    if (!bytes) {
        qCInfo(lcPlatform).noquote()
            << QStringLiteral("Preferences not saved: a value nests too deeply");
        return false;
    }
    const Result<void> written = AtomicFile::write(filePath, *bytes);
    if (!written)
        qCInfo(lcPlatform).noquote() << QStringLiteral("Preferences not saved: ") + written.error();
    return written.ok();
}
} // namespace

DefaultsStore::DefaultsStore(QString filePath)
    : m_filePath(std::move(filePath)) {
    load();
}

DefaultsStore::~DefaultsStore() {
    m_writer.flush();
}

DefaultsStore& DefaultsStore::standard() {
    // The path is fixed at the first call, so AppPaths must be configured before it.
    static DefaultsStore store(AppPaths::preferencesFile());
    return store;
}

Result<PlistDictionary> DefaultsStore::readFile(const QString& filePath, qsizetype* repeatedKeys) {
    QFile file(filePath);
    if (!file.exists())
        return PlistDictionary();
    if (!file.open(QIODevice::ReadOnly))
        return Failure{file.errorString()};
    QString error;
    std::optional<PlistValue> root =
        BinaryPropertyList::decode(file.readAll(), &error, repeatedKeys);
    if (!root)
        return Failure{error};
    if (PlistDictionary* values = root->dictionary())
        return std::move(*values);
    // A readable property list with, say, an array at the top is also an error, and load then sets
    // the file aside.
    return Failure{QStringLiteral("the top level is not a dictionary")};
}

void DefaultsStore::load() {
    qsizetype repeatedKeys = 0;
    Result<PlistDictionary> values = readFile(m_filePath, &repeatedKeys);
    if (!values) {
        // Keep the unreadable file for the user or support, and start empty.
        const QString aside = asidePath(m_filePath);
        // The rename runs before keptAside is entered. Once it succeeds, the original name is free
        // and the next save creates a fresh file there.
        keptAside(QStringLiteral("is unreadable (%1)").arg(values.error()),
                  QFile::rename(m_filePath, aside), aside);
        return;
    }
    m_values = std::move(*values);
    // Each key keeps its last value; the file with the others is kept before a save replaces it.
    if (repeatedKeys > 0) {
        // Copied, not renamed, because the values just read are in use and the original remains
        // the current file until the next save.
        const QString aside = asidePath(m_filePath);
        keptAside(QStringLiteral("holds a key more than once"), QFile::copy(m_filePath, aside),
                  aside);
    }
}

void DefaultsStore::keptAside(const QString& problem, bool kept, const QString& aside) {
    qCInfo(lcPlatform).noquote()
        << QStringLiteral("Preferences file %1 %2; %3")
               .arg(m_filePath, problem,
                    kept ? QStringLiteral("kept as ") + aside
                         : QStringLiteral("could not keep it aside, changes will not be saved"));
    // The empty path is the signal that persist and flush test; without it, the next save would
    // overwrite the only copy of the problem file.
    if (!kept)
        m_filePath.clear();
}

const PlistValue* DefaultsStore::object(QStringView key) const {
    // The first read of an encoded value turns it into an ordinary one: its bytes replace the
    // placeholder and the encoder is dropped, so later reads and saves need no encoding. If
    // encoding fails, the encoder stays and the next read tries again.
    const auto encoder = m_encoders.constFind(key.toString());
    if (encoder != m_encoders.cend()) {
        std::optional<QByteArray> bytes = (**encoder)();
        if (!bytes)
            return nullptr;
        // The insert comes before the erase because the key belongs to the encoder's entry.
        m_values.insert(encoder.key(), std::move(*bytes));
        m_encoders.erase(encoder);
    }
    return m_values.find(key);
}

std::optional<QString> DefaultsStore::string(QStringView key) const {
    const PlistValue* value = object(key);
    // A value of another type gives nullopt, just like a missing one.
    return value && value->string() ? std::optional(*value->string()) : std::nullopt;
}

std::optional<QByteArray> DefaultsStore::data(QStringView key) const {
    const PlistValue* value = object(key);
    return value && value->data() ? std::optional(*value->data()) : std::nullopt;
}

std::optional<bool> DefaultsStore::boolean(QStringView key) const {
    const PlistValue* value = object(key);
    return value ? value->toBool() : std::nullopt;
}

void DefaultsStore::setObject(const QString& key, PlistValue value) {
    // A leftover encoder would win over the new value, since write inserts the encoded bytes over
    // the dictionary's entries.
    m_encoders.remove(key);
    m_values.insert(key, std::move(value));
    persist();
}

void DefaultsStore::setObjects(const PlistDictionary& values) {
    for (const auto& [key, value] : values) {
        m_encoders.remove(key);
        m_values.insert(key, value);
    }
    persist();
}

void DefaultsStore::removeObject(QStringView key) {
    m_encoders.remove(key.toString());
    m_values.remove(key);
    persist();
}

void DefaultsStore::setEncodedData(const QString& key, DataEncoder encoder, Save save) {
    // The placeholder keeps the key in the dictionary and releases any earlier bytes held there.
    m_values.insert(key, QByteArray());
    // The encoder replaced may hold the last reference to a large snapshot:
    // the writer thread lets it go.
    m_retired.push_back(m_encoders.take(key));
    // Shared ownership lets a snapshot refer to the encoder without copying it, and keeps it alive
    // when object drops it before the write runs.
    m_encoders.insert(key, std::make_shared<const DataEncoder>(std::move(encoder)));
    // With AlreadyStored nothing is written now, but the encoder still takes part in the next save
    // that another change causes.
    if (save == Save::Now)
        persist();
}

bool DefaultsStore::flush() {
    return m_writer.flush() && !m_filePath.isEmpty();
}

// The snapshot is cheap: large strings and data are shared, not copied, and
// encoded values are made on the writer thread.
void DefaultsStore::persist() {
    if (m_filePath.isEmpty()) {
        // No job will carry the replaced encoders away, so they are released here; otherwise the
        // list would grow with each replacement.
        m_retired.clear();
        return;
    }
    EncodedValues encoded;
    encoded.reserve(static_cast<std::size_t>(m_encoders.size()));
    for (auto it = m_encoders.cbegin(); it != m_encoders.cend(); ++it)
        encoded.emplace_back(it.key(), it.value());
    // The job owns everything it uses and never touches the store, so the main thread can go on
    // changing values. Each snapshot holds the full dictionary, which is why skipping an unwritten
    // older one loses nothing. The captured retired list is not read; it is there only to be
    // destroyed with the job.
    m_writer.submit([filePath = m_filePath, values = m_values, encoded = std::move(encoded),
                     retired = std::exchange(m_retired, {})]() mutable {
        return write(filePath, std::move(values), encoded);
    });
}
