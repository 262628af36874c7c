#pragma once

// The key-value defaults store: one dictionary of typed property-list values,
// kept in memory and written as a binary property list after every change,
// atomically (see AtomicFile). A store file that cannot be read is renamed
// aside with a ".corrupt" suffix and logged, never silently overwritten.
// Main thread only.

#include "platform/Result.h"
#include "platform/plist/PlistValue.h"

#include <QString>
#include <QStringView>

#include <optional>

class DefaultsStore {
public:
    // Opens (or starts) the store kept in filePath.
    explicit DefaultsStore(QString filePath);

    // The app's standard store at AppPaths::preferencesFile(), opened on first use.
    static DefaultsStore& standard();

    // Reads a store file without opening the store: its values (empty when the
    // file does not exist), or a one-line reason when it is unreadable.
    static Result<PlistDictionary> readFile(const QString& filePath);

    QString filePath() const { return m_filePath; }

    // The value under key, or nullptr when there is none. The pointer is valid
    // until the next change of the store.
    const PlistValue* object(QStringView key) const;
    std::optional<QString> string(QStringView key) const;
    std::optional<QByteArray> data(QStringView key) const;
    std::optional<bool> boolean(QStringView key) const;

    // Replace or remove a value and write the store. The in-memory value
    // changes even when writing fails; false tells that the file was not written.
    bool setObject(const QString& key, PlistValue value);
    // Several values in one write: all of them are stored or none is written.
    bool setObjects(const PlistDictionary& values);
    bool removeObject(QStringView key);

private:
    void load();
    bool persist();

    QString m_filePath;
    PlistDictionary m_values;
};
