#pragma once

// The key-value defaults store: one dictionary of typed property-list values,
// kept in memory and written as a binary property list after every change,
// atomically (see AtomicFile). Readers see every change at once; the file is
// encoded and written on the store's writer thread, from a snapshot, and a
// newer snapshot replaces one that has not been written yet. A store file
// that cannot be read is renamed aside with a ".corrupt" suffix and logged,
// never silently overwritten; a file that names a key twice is copied aside
// the same way before the value read first can be lost.
// Main thread only.

#include "platform/Result.h"
#include "platform/WriterThread.h"
#include "platform/plist/PlistValue.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DefaultsStore {
public:
    // Bytes made when the store is written, on the writer thread: the encoder
    // owns the snapshot it encodes. Nullopt means the value cannot be encoded.
    using DataEncoder = std::function<std::optional<QByteArray>()>;
    // Whether an encoded value still has to be written, or only replaces in
    // memory a value the file already holds (so that its bytes need not stay).
    enum class Save { Now, AlreadyStored };

    // Opens (or starts) the store kept in filePath.
    explicit DefaultsStore(QString filePath);
    // Waits for the last write.
    ~DefaultsStore();
    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;

    // The app's standard store at AppPaths::preferencesFile(), opened on first use.
    static DefaultsStore& standard();

    // Reads a store file without opening the store: its values (empty when the
    // file does not exist), or a one-line reason when it is unreadable. A key
    // that appears more than once keeps its last value; *repeatedKeys (when
    // given) counts the values left out.
    static Result<PlistDictionary> readFile(const QString& filePath,
                                            qsizetype* repeatedKeys = nullptr);

    QString filePath() const { return m_filePath; }

    // The value under key, or nullptr when there is none. The pointer is valid
    // until the next change of the store. An encoded value is encoded here.
    const PlistValue* object(QStringView key) const;
    std::optional<QString> string(QStringView key) const;
    std::optional<QByteArray> data(QStringView key) const;
    std::optional<bool> boolean(QStringView key) const;

    // Replace or remove a value and write the store in the background.
    void setObject(const QString& key, PlistValue value);
    // Several values in one write.
    void setObjects(const PlistDictionary& values);
    void removeObject(QStringView key);
    // A data value that the writer thread encodes each time it writes the store.
    void setEncodedData(const QString& key, DataEncoder encoder, Save save = Save::Now);

    // Waits until the file holds every change made so far; false when the last
    // write failed (logged) or the store has no file to write.
    bool flush();

private:
    void load();
    // Logs where the file was kept; a file that could not be kept is never written.
    void keptAside(const QString& problem, bool kept, const QString& aside);
    void persist();

    QString m_filePath;
    // Values in the file's order; an encoded value holds an empty placeholder here.
    mutable PlistDictionary m_values;
    mutable QHash<QString, std::shared_ptr<const DataEncoder>> m_encoders;
    // Replaced encoders, released with the next write on the writer thread.
    std::vector<std::shared_ptr<const DataEncoder>> m_retired;
    WriterThread m_writer;
};
