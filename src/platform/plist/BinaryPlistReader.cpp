// Decoding of binary property lists ("bplist00").
//
// Layout: the 8-byte header, the objects, a table with the offset of every
// object, and a 32-byte trailer that gives the sizes of offsets and object
// references, the object count, the top object and where the offset table
// starts. Containers refer to their members by object number.
//
// Nothing in the file is trusted: every size and position is checked before
// it is used, with arithmetic that cannot overflow, so a damaged or crafted
// file is refused with a reason instead of being read out of bounds.

#include "platform/plist/BinaryPropertyList.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr char magic[] = "bplist00";
constexpr quint64 headerSize = 8;
constexpr quint64 trailerSize = 32;
// Dictionaries up to this size look for duplicate keys by comparing with the
// earlier keys; larger ones use a hash so that the check stays linear.
constexpr quint64 smallDictionary = 16;
// The cache slot of an object that has not been decoded yet.
constexpr quint32 notCached = 0;

QString hex(unsigned value) {
    return QString::number(value, 16).rightJustified(2, u'0');
}

// The big-endian unsigned integer of `size` (1..8) bytes at p.
quint64 readUnsigned(const uchar* p, unsigned size) {
    switch (size) {
    case 1:
        return *p;
    case 2:
        return qFromBigEndian<quint16>(p);
    case 4:
        return qFromBigEndian<quint32>(p);
    case 8:
        return qFromBigEndian<quint64>(p);
    default: {
        quint64 value = 0;
        for (unsigned i = 0; i < size; ++i)
            value = (value << 8) | p[i];
        return value;
    }
    }
}

bool isAscii(const uchar* p, quint64 size) {
    quint64 i = 0;
    quint64 highBits = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 chunk;
        std::memcpy(&chunk, p + i, 8);
        highBits |= chunk;
    }
    for (; i < size; ++i)
        highBits |= p[i];
    return (highBits & 0x8080808080808080ULL) == 0;
}

class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.data()))
        , m_size(static_cast<quint64>(bytes.size()))
        , m_budget(m_size) {}

    std::optional<PlistValue> read() {
        if (!readTrailer())
            return std::nullopt;
        m_onPath.assign(m_objectCount, false);
        m_cacheSlot.assign(m_objectCount, notCached);
        PlistValue top;
        if (!readValue(m_topObject, 1, top))
            return std::nullopt;
        return top;
    }

    const QString& error() const { return m_error; }
    qsizetype repeatedKeys() const { return m_repeatedKeys; }

private:
    bool fail(const QString& reason) {
        m_error = reason;
        return false;
    }

    bool readTrailer() {
        if (m_size < headerSize + 1 + trailerSize)
            return fail(QStringLiteral("too short to be a binary property list"));
        if (std::memcmp(m_data, magic, headerSize) != 0)
            return fail(QStringLiteral("not a binary property list (bad header)"));
        const uchar* trailer = m_data + m_size - trailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = qFromBigEndian<quint64>(trailer + 8);
        m_topObject = qFromBigEndian<quint64>(trailer + 16);
        m_offsetTable = qFromBigEndian<quint64>(trailer + 24);
        if (m_offsetSize < 1 || m_offsetSize > 8)
            return fail(QStringLiteral("offset size %1 is not in 1..8").arg(m_offsetSize));
        if (m_refSize < 1 || m_refSize > 8)
            return fail(QStringLiteral("object reference size %1 is not in 1..8").arg(m_refSize));
        if (m_objectCount < 1)
            return fail(QStringLiteral("no objects"));
        if (m_refSize < 8 && (quint64{1} << (8 * m_refSize)) <= m_objectCount)
            return fail(
                QStringLiteral("object references too small for %1 objects").arg(m_objectCount));
        if (m_topObject >= m_objectCount)
            return fail(QStringLiteral("top object %1 out of range").arg(m_topObject));
        quint64 tableSize = 0;
        quint64 tableEnd = 0;
        if (m_offsetTable < headerSize + 1 ||
            __builtin_mul_overflow(m_objectCount, quint64{m_offsetSize}, &tableSize) ||
            __builtin_add_overflow(m_offsetTable, tableSize, &tableEnd) ||
            tableEnd > m_size - trailerSize)
            return fail(QStringLiteral("offset table out of range"));
        return true;
    }

    // Every value built costs one unit of a budget of one per input byte: a
    // file that refers to the same container many times would otherwise
    // expand to far more values than it has bytes. A container whose members
    // cannot all be paid for is refused before anything is allocated for it.
    bool affordable(quint64 values) {
        if (values > m_budget)
            return fail(QStringLiteral("too many values for the file's size"));
        return true;
    }

    bool spendBudget() {
        if (!affordable(1))
            return false;
        --m_budget;
        return true;
    }

    // The position of object `ref`, checked to lie in the object area.
    bool objectOffset(quint64 ref, quint64* offset) {
        if (ref >= m_objectCount)
            return fail(QStringLiteral("object reference %1 out of range").arg(ref));
        *offset = readUnsigned(m_data + m_offsetTable + ref * m_offsetSize, m_offsetSize);
        if (*offset < headerSize || *offset >= m_offsetTable)
            return fail(QStringLiteral("object %1 lies outside the object area").arg(ref));
        return true;
    }

    // Checks that `count` items of `unit` bytes starting at `start` end inside
    // the object area.
    bool fits(quint64 start, quint64 count, quint64 unit) {
        quint64 size = 0;
        if (start > m_offsetTable || __builtin_mul_overflow(count, unit, &size) ||
            size > m_offsetTable - start)
            return fail(QStringLiteral("object at %1 runs past the object area").arg(start));
        return true;
    }

    // The element count of the object whose marker is at `offset`: the low
    // nibble, or 0xF followed by an integer object. *contentStart is set to
    // the first byte after the count.
    bool readCount(quint64 offset, quint64* count, quint64* contentStart) {
        const unsigned nibble = m_data[offset] & 0x0F;
        if (nibble != 0x0F) {
            *count = nibble;
            *contentStart = offset + 1;
            return true;
        }
        const quint64 intStart = offset + 1;
        if (!fits(intStart, 1, 1))
            return false;
        const uchar intMarker = m_data[intStart];
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
            return fail(QStringLiteral("object at %1 has a malformed count").arg(offset));
        const unsigned size = 1u << (intMarker & 0x0F);
        if (!fits(intStart + 1, size, 1))
            return false;
        *count = readUnsigned(m_data + intStart + 1, size);
        if (size == 8 && *count > quint64(std::numeric_limits<qint64>::max()))
            return fail(QStringLiteral("object at %1 has a negative count").arg(offset));
        *contentStart = intStart + 1 + size;
        return true;
    }

    bool readValue(quint64 ref, int depth, PlistValue& out) {
        quint64 offset = 0;
        if (!spendBudget() || !objectOffset(ref, &offset))
            return false;
        const uchar marker = m_data[offset];
        switch (marker >> 4) {
        case 0x0:
            return readBoolean(marker, out);
        case 0x1:
            return readInteger(offset, out);
        case 0x2:
            return readReal(offset, out);
        case 0x3:
            return readDate(offset, out);
        case 0x4:
        case 0x5:
        case 0x6:
            return readShared(ref, offset, out);
        case 0xA:
            return readArray(ref, offset, depth, out);
        case 0xD:
            return readDictionary(ref, offset, depth, out);
        default:
            return fail(QStringLiteral("unsupported object type 0x%1").arg(hex(marker)));
        }
    }

    bool readBoolean(uchar marker, PlistValue& out) {
        if (marker != 0x08 && marker != 0x09)
            return fail(QStringLiteral("unsupported object type 0x%1").arg(hex(marker)));
        out = PlistValue(marker == 0x09);
        return true;
    }

    bool readInteger(quint64 offset, PlistValue& out) {
        const unsigned sizeLog = m_data[offset] & 0x0F;
        if (sizeLog > 4)
            return fail(QStringLiteral("integer of %1 bytes").arg(quint64{1} << sizeLog));
        const unsigned size = 1u << sizeLog;
        if (!fits(offset + 1, size, 1))
            return false;
        const uchar* p = m_data + offset + 1;
        if (size <= 8) {
            // 1, 2 and 4 bytes are unsigned, 8 bytes are two's complement.
            out = PlistValue(static_cast<std::int64_t>(readUnsigned(p, size)));
            return true;
        }
        // A 16-byte integer is accepted when it is a sign extension of its
        // low 8 bytes, that is when the value fits in 64 signed bits.
        const quint64 high = qFromBigEndian<quint64>(p);
        const auto low = static_cast<std::int64_t>(qFromBigEndian<quint64>(p + 8));
        if (high != (low < 0 ? ~quint64{0} : quint64{0}))
            return fail(QStringLiteral("integer at %1 does not fit in 64 bits").arg(offset));
        out = PlistValue(low);
        return true;
    }

    bool readReal(quint64 offset, PlistValue& out) {
        const uchar marker = m_data[offset];
        if (marker == 0x22) {
            if (!fits(offset + 1, 4, 1))
                return false;
            const quint32 bits = qFromBigEndian<quint32>(m_data + offset + 1);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            out = PlistValue(double{value});
            return true;
        }
        if (marker != 0x23)
            return fail(QStringLiteral("unsupported object type 0x%1").arg(hex(marker)));
        double value = 0;
        if (!readDouble(offset, &value))
            return false;
        out = PlistValue(value);
        return true;
    }

    bool readDate(quint64 offset, PlistValue& out) {
        const uchar marker = m_data[offset];
        if (marker != 0x33)
            return fail(QStringLiteral("unsupported object type 0x%1").arg(hex(marker)));
        double seconds = 0;
        if (!readDouble(offset, &seconds))
            return false;
        out = PlistValue(PlistDate{seconds});
        return true;
    }

    bool readDouble(quint64 offset, double* value) {
        if (!fits(offset + 1, 8, 1))
            return false;
        const quint64 bits = qFromBigEndian<quint64>(m_data + offset + 1);
        std::memcpy(value, &bits, sizeof *value);
        return true;
    }

    // Data and strings are decoded once per object and then shared
    // (QByteArray and QString are implicitly shared): repeated dictionary keys
    // cost no copies, and a file that refers to one large object many times
    // cannot make the reader copy it over and over.
    bool readShared(quint64 ref, quint64 offset, PlistValue& out) {
        if (const quint32 slot = m_cacheSlot[ref]; slot != notCached) {
            out = m_cache[slot - 1];
            return true;
        }
        quint64 count = 0;
        quint64 start = 0;
        if (!readCount(offset, &count, &start))
            return false;
        const bool decoded = (m_data[offset] & 0xF0) == 0x40   ? readData(start, count, out)
                             : (m_data[offset] & 0xF0) == 0x50 ? readAscii(start, count, out)
                                                               : readUtf16(start, count, out);
        if (!decoded)
            return false;
        if (m_cache.size() < std::numeric_limits<quint32>::max()) {
            m_cache.push_back(out);
            m_cacheSlot[ref] = static_cast<quint32>(m_cache.size());
        }
        return true;
    }

    bool readData(quint64 start, quint64 count, PlistValue& out) {
        if (!fits(start, count, 1))
            return false;
        out = PlistValue(QByteArray(reinterpret_cast<const char*>(m_data + start),
                                    static_cast<qsizetype>(count)));
        return true;
    }

    bool readAscii(quint64 start, quint64 count, PlistValue& out) {
        if (!fits(start, count, 1))
            return false;
        if (!isAscii(m_data + start, count))
            return fail(QStringLiteral("ASCII string at %1 holds a non-ASCII byte").arg(start));
        out = PlistValue(QString::fromLatin1(reinterpret_cast<const char*>(m_data + start),
                                             static_cast<qsizetype>(count)));
        return true;
    }

    bool readUtf16(quint64 start, quint64 count, PlistValue& out) {
        if (!fits(start, count, 2))
            return false;
        QString string(static_cast<qsizetype>(count), Qt::Uninitialized);
        qFromBigEndian<quint16>(m_data + start, static_cast<qsizetype>(count), string.data());
        out = PlistValue(std::move(string));
        return true;
    }

    // Marks a container as being decoded so that a reference back to it
    // (a cycle) is refused instead of recursing forever.
    bool enterContainer(quint64 ref, int depth) {
        if (depth > BinaryPropertyList::maxDepth)
            return fail(QStringLiteral("containers nested deeper than %1")
                            .arg(BinaryPropertyList::maxDepth));
        if (m_onPath[ref])
            return fail(QStringLiteral("object %1 contains itself").arg(ref));
        m_onPath[ref] = true;
        return true;
    }

    bool readArray(quint64 ref, quint64 offset, int depth, PlistValue& out) {
        quint64 count = 0;
        quint64 start = 0;
        if (!enterContainer(ref, depth) || !readCount(offset, &count, &start) ||
            !fits(start, count, m_refSize) || !affordable(count))
            return false;
        PlistArray array(count);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 member = readUnsigned(m_data + start + i * m_refSize, m_refSize);
            if (!readValue(member, depth + 1, array[i]))
                return false;
        }
        m_onPath[ref] = false;
        out = PlistValue(std::move(array));
        return true;
    }

    bool readDictionary(quint64 ref, quint64 offset, int depth, PlistValue& out) {
        quint64 count = 0;
        quint64 start = 0;
        if (!enterContainer(ref, depth) || !readCount(offset, &count, &start) ||
            !fits(start, count, 2 * quint64{m_refSize}) || !affordable(2 * count))
            return false;
        std::vector<PlistDictionary::Entry> entries;
        entries.reserve(count);
        const bool hashed = count > smallDictionary;
        QHash<QString, std::size_t> positions;
        if (hashed)
            positions.reserve(static_cast<qsizetype>(count));
        const uchar* values = m_data + start + count * m_refSize;
        for (quint64 i = 0; i < count; ++i) {
            const quint64 keyRef = readUnsigned(m_data + start + i * m_refSize, m_refSize);
            const quint64 valueRef = readUnsigned(values + i * m_refSize, m_refSize);
            PlistValue key;
            PlistValue value;
            if (!readKey(keyRef, key) || !readValue(valueRef, depth + 1, value))
                return false;
            // A repeated key keeps its first position and takes the last value.
            const QString& name = *key.string();
            const std::size_t position =
                hashed ? positions.value(name, entries.size()) : findKey(entries, name);
            if (position < entries.size()) {
                entries[position].second = std::move(value);
                ++m_repeatedKeys;
                continue;
            }
            if (hashed)
                positions.insert(name, entries.size());
            entries.emplace_back(name, std::move(value));
        }
        m_onPath[ref] = false;
        PlistDictionary dictionary;
        dictionary.reserve(entries.size());
        for (auto& [key, value] : entries)
            dictionary.append(key, std::move(value));
        out = PlistValue(std::move(dictionary));
        return true;
    }

    static std::size_t findKey(const std::vector<PlistDictionary::Entry>& entries,
                               const QString& key) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].first == key)
                return i;
        }
        return entries.size();
    }

    bool readKey(quint64 ref, PlistValue& key) {
        quint64 offset = 0;
        if (!spendBudget() || !objectOffset(ref, &offset))
            return false;
        const uchar type = m_data[offset] & 0xF0;
        if (type != 0x50 && type != 0x60)
            return fail(QStringLiteral("dictionary key %1 is not a string").arg(ref));
        return readShared(ref, offset, key);
    }

    const uchar* m_data;
    quint64 m_size;
    quint64 m_budget;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_offsetTable = 0;
    std::vector<bool> m_onPath;
    // Per object: 1 + its index in m_cache, or notCached.
    std::vector<quint32> m_cacheSlot;
    std::vector<PlistValue> m_cache;
    QString m_error;
    qsizetype m_repeatedKeys = 0;
};

} // namespace

std::optional<PlistValue> BinaryPropertyList::decode(QByteArrayView bytes, QString* error,
                                                     qsizetype* repeatedKeys) {
    Reader reader(bytes);
    std::optional<PlistValue> value = reader.read();
    if (!value && error)
        *error = reader.error();
    if (value && repeatedKeys)
        *repeatedKeys = reader.repeatedKeys();
    return value;
}
