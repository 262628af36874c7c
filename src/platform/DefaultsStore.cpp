#include "platform/DefaultsStore.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Logging.h"
#include "platform/plist/BinaryPropertyList.h"

#include <QDateTime>
#include <QFile>

DefaultsStore::DefaultsStore(QString filePath)
    : m_filePath(std::move(filePath)) {
    load();
}

DefaultsStore& DefaultsStore::standard() {
    static DefaultsStore store(AppPaths::preferencesFile());
    return store;
}

Result<PlistDictionary> DefaultsStore::readFile(const QString& filePath) {
    QFile file(filePath);
    if (!file.exists())
        return PlistDictionary();
    if (!file.open(QIODevice::ReadOnly))
        return Failure{file.errorString()};
    QString error;
    std::optional<PlistValue> root = BinaryPropertyList::decode(file.readAll(), &error);
    if (!root)
        return Failure{error};
    if (PlistDictionary* values = root->dictionary())
        return std::move(*values);
    return Failure{QStringLiteral("the top level is not a dictionary")};
}

void DefaultsStore::load() {
    Result<PlistDictionary> values = readFile(m_filePath);
    if (values) {
        m_values = std::move(*values);
        return;
    }
    // Keep the unreadable file for the user or support, and start empty.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = m_filePath + QLatin1Char('.') + stamp + QStringLiteral(".corrupt");
    const bool moved = QFile::rename(m_filePath, aside);
    qCInfo(lcPlatform).noquote()
        << QStringLiteral("Preferences file %1 is unreadable (%2); %3")
               .arg(m_filePath, values.error(),
                    moved ? QStringLiteral("kept as ") + aside
                          : QStringLiteral("could not move it aside, changes will not be saved"));
    if (!moved)
        m_filePath.clear();
}

const PlistValue* DefaultsStore::object(QStringView key) const {
    return m_values.find(key);
}

std::optional<QString> DefaultsStore::string(QStringView key) const {
    const PlistValue* value = object(key);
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

bool DefaultsStore::setObject(const QString& key, PlistValue value) {
    m_values.insert(key, std::move(value));
    return persist();
}

bool DefaultsStore::setObjects(const PlistDictionary& values) {
    for (const auto& [key, value] : values)
        m_values.insert(key, value);
    return persist();
}

bool DefaultsStore::removeObject(QStringView key) {
    m_values.remove(key);
    return persist();
}

bool DefaultsStore::persist() {
    if (m_filePath.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = BinaryPropertyList::encode(PlistValue(m_values));
    if (!bytes) {
        qCInfo(lcPlatform).noquote()
            << QStringLiteral("Preferences not saved: a value nests too deeply");
        return false;
    }
    const Result<void> written = AtomicFile::write(m_filePath, *bytes);
    if (!written)
        qCInfo(lcPlatform).noquote() << QStringLiteral("Preferences not saved: ") + written.error();
    return written.ok();
}
