// Encoding of binary property lists ("bplist00").
//
// The value tree is first flattened into numbered objects (equal strings and
// the two booleans are stored once), which fixes the object count and so the
// size of object references; then every object's encoded size is known, so
// the offsets, the size of offset-table entries and the exact length of the
// output follow before a byte is written into one buffer.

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

// The bytes an unsigned number needs, as one of 1, 2, 4 or 8.
unsigned sizeFor(quint64 value) {
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFF)
        return 4;
    return 8;
}

bool isAscii(QStringView text) {
    const char16_t* p = text.utf16();
    const auto size = static_cast<std::size_t>(text.size());
    std::size_t i = 0;
    quint64 highBits = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 chunk;
        std::memcpy(&chunk, p + i, 8);
        highBits |= chunk;
    }
    for (; i < size; ++i)
        highBits |= p[i];
    return (highBits & 0xFF80FF80FF80FF80ULL) == 0;
}

// Size of an integer object: the smallest of 1, 2 or 4 bytes for a
// non-negative value, else 8 bytes (which are read as signed).
quint64 integerSize(std::int64_t value) {
    return 1 + (value < 0 ? 8 : sizeFor(quint64(value)));
}

// Size of a marker with its element count (in the marker up to 14, else an
// integer object after it).
quint64 countedMarkerSize(quint64 count) {
    return count < 15 ? 1 : 1 + integerSize(qint64(count));
}

class Writer {
public:
    std::optional<QByteArray> write(const PlistValue& top) {
        if (!add(top, 1))
            return std::nullopt;
        m_refSize = sizeFor(m_objects.size());
        std::vector<quint64> offsets(m_objects.size());
        quint64 offset = headerSize;
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            offsets[i] = offset;
            offset += encodedSize(m_objects[i]);
        }
        const quint64 offsetTable = offset;
        const unsigned offsetSize = sizeFor(offsetTable);
        const quint64 total = offsetTable + m_objects.size() * offsetSize + trailerSize;
        if (total > quint64(std::numeric_limits<qsizetype>::max()))
            return std::nullopt;

        QByteArray bytes(static_cast<qsizetype>(total), Qt::Uninitialized);
        m_out = reinterpret_cast<uchar*>(bytes.data());
        putBytes(magic, headerSize);
        for (const Object& object : m_objects)
            writeObject(object);
        for (const quint64 objectOffset : offsets)
            putUnsigned(objectOffset, offsetSize);
        // Trailer: five unused bytes, the sort version, the two sizes, the
        // object count, the top object (always the first) and the table start.
        std::memset(m_out, 0, 6);
        m_out += 6;
        *m_out++ = uchar(offsetSize);
        *m_out++ = uchar(m_refSize);
        putUnsigned(m_objects.size(), 8);
        putUnsigned(0, 8);
        putUnsigned(offsetTable, 8);
        return bytes;
    }

private:
    // A numbered object: a string (values and dictionary keys alike) or any
    // other value.
    struct Object {
        const PlistValue* value = nullptr;
        const QString* string = nullptr;
        // Containers: where their member references start in m_refs.
        std::size_t firstRef = 0;
        // Strings: whether they are stored as ASCII or as UTF-16.
        bool ascii = false;
    };

    // Numbers the value and its members (depth-first, a container before its
    // members, keys before values) and returns the value's number; fails when
    // containers nest deeper than the reader accepts.
    std::optional<quint64> add(const PlistValue& value, int depth) {
        switch (value.type()) {
        case PlistValue::Type::String:
            return addString(*value.string());
        case PlistValue::Type::Boolean: {
            quint64& id = m_booleans[*value.toBool() ? 1 : 0];
            if (id == notAdded)
                id = addObject({&value});
            return id;
        }
        case PlistValue::Type::Array:
            return addArray(value, depth);
        case PlistValue::Type::Dictionary:
            return addDictionary(value, depth);
        default:
            return addObject({&value});
        }
    }

    std::optional<quint64> addArray(const PlistValue& value, int depth) {
        if (depth > BinaryPropertyList::maxDepth)
            return std::nullopt;
        const PlistArray& array = *value.array();
        const std::size_t first = m_refs.size();
        const quint64 id = addObject({&value, nullptr, first});
        m_refs.resize(first + array.size());
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::optional<quint64> member = add(array[i], depth + 1);
            if (!member)
                return std::nullopt;
            m_refs[first + i] = *member;
        }
        return id;
    }

    std::optional<quint64> addDictionary(const PlistValue& value, int depth) {
        if (depth > BinaryPropertyList::maxDepth)
            return std::nullopt;
        const PlistDictionary& dictionary = *value.dictionary();
        const std::size_t first = m_refs.size();
        const quint64 id = addObject({&value, nullptr, first});
        m_refs.resize(first + 2 * dictionary.size());
        std::size_t keyRef = first;
        for (const auto& entry : dictionary)
            m_refs[keyRef++] = addString(entry.first);
        std::size_t valueRef = first + dictionary.size();
        for (const auto& entry : dictionary) {
            const std::optional<quint64> member = add(entry.second, depth + 1);
            if (!member)
                return std::nullopt;
            m_refs[valueRef++] = *member;
        }
        return id;
    }

    quint64 addObject(const Object& object) {
        m_objects.push_back(object);
        return m_objects.size() - 1;
    }

    quint64 addString(const QString& text) {
        // A string that shares its buffer with one seen before is that string:
        // found without hashing its text again, so the work stays linear in
        // the distinct strings however often one is referred to.
        const StringBuffer buffer{text.constData(), text.size()};
        if (const auto seen = m_stringBuffers.constFind(buffer); seen != m_stringBuffers.cend())
            return *seen;
        // The table holds 1 + the number, so that 0 means "new string".
        quint64& slot = m_strings[text];
        if (slot == 0)
            slot = 1 + addObject({nullptr, &text, 0, isAscii(text)});
        m_stringBuffers.insert(buffer, slot - 1);
        return slot - 1;
    }

    static PlistValue::Type typeOf(const Object& object) {
        return object.string ? PlistValue::Type::String : object.value->type();
    }

    quint64 encodedSize(const Object& object) const {
        const PlistValue* value = object.value;
        switch (typeOf(object)) {
        case PlistValue::Type::String: {
            const auto length = quint64(object.string->size());
            return countedMarkerSize(length) + (object.ascii ? length : 2 * length);
        }
        case PlistValue::Type::Boolean:
            return 1;
        case PlistValue::Type::Integer:
            return integerSize(*value->toInteger());
        case PlistValue::Type::Real:
        case PlistValue::Type::Date:
            return 9;
        case PlistValue::Type::Data: {
            const auto length = quint64(value->data()->size());
            return countedMarkerSize(length) + length;
        }
        case PlistValue::Type::Array: {
            const auto count = quint64(value->array()->size());
            return countedMarkerSize(count) + count * m_refSize;
        }
        case PlistValue::Type::Dictionary: {
            const auto count = quint64(value->dictionary()->size());
            return countedMarkerSize(count) + 2 * count * m_refSize;
        }
        }
        return 0;
    }

    void writeObject(const Object& object) {
        const PlistValue* value = object.value;
        switch (typeOf(object)) {
        case PlistValue::Type::String:
            putString(*object.string, object.ascii);
            return;
        case PlistValue::Type::Boolean:
            *m_out++ = *value->toBool() ? 0x09 : 0x08;
            return;
        case PlistValue::Type::Integer:
            putInteger(*value->toInteger());
            return;
        case PlistValue::Type::Real:
            putDouble(0x23, *value->toReal());
            return;
        case PlistValue::Type::Date:
            putDouble(0x33, value->toDate()->secondsSince2001);
            return;
        case PlistValue::Type::Data: {
            const QByteArray& data = *value->data();
            putCountedMarker(0x40, quint64(data.size()));
            putBytes(data.constData(), quint64(data.size()));
            return;
        }
        case PlistValue::Type::Array:
            putCountedMarker(0xA0, value->array()->size());
            putRefs(object.firstRef, value->array()->size());
            return;
        case PlistValue::Type::Dictionary:
            putCountedMarker(0xD0, value->dictionary()->size());
            putRefs(object.firstRef, 2 * value->dictionary()->size());
            return;
        }
    }

    void putBytes(const void* data, quint64 size) {
        if (size == 0)
            return;
        std::memcpy(m_out, data, size);
        m_out += size;
    }

    void putUnsigned(quint64 value, unsigned size) {
        switch (size) {
        case 1:
            *m_out = uchar(value);
            break;
        case 2:
            qToBigEndian(quint16(value), m_out);
            break;
        case 4:
            qToBigEndian(quint32(value), m_out);
            break;
        default:
            qToBigEndian(value, m_out);
            break;
        }
        m_out += size;
    }

    void putInteger(std::int64_t value) {
        const unsigned size = value < 0 ? 8 : sizeFor(quint64(value));
        // The marker's low nibble is log2 of the byte count.
        const uchar sizeLog = size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3;
        *m_out++ = 0x10 | sizeLog;
        putUnsigned(quint64(value), size);
    }

    void putCountedMarker(uchar type, quint64 count) {
        if (count < 15) {
            *m_out++ = type | uchar(count);
            return;
        }
        *m_out++ = type | 0x0F;
        putInteger(std::int64_t(count));
    }

    void putDouble(uchar marker, double value) {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        *m_out++ = marker;
        putUnsigned(bits, 8);
    }

    void putString(const QString& text, bool ascii) {
        const auto length = quint64(text.size());
        putCountedMarker(ascii ? 0x50 : 0x60, length);
        const ushort* units = text.utf16();
        if (ascii) {
            for (quint64 i = 0; i < length; ++i)
                m_out[i] = uchar(units[i]);
            m_out += length;
            return;
        }
        qToBigEndian<quint16>(units, qsizetype(length), m_out);
        m_out += 2 * length;
    }

    void putRefs(std::size_t first, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            putUnsigned(m_refs[first + i], m_refSize);
    }

    static constexpr quint64 notAdded = std::numeric_limits<quint64>::max();

    std::vector<Object> m_objects;
    std::vector<quint64> m_refs;
    QHash<QString, quint64> m_strings;
    // The strings' buffers are not changed while the value tree is written.
    using StringBuffer = std::pair<const QChar*, qsizetype>;
    QHash<StringBuffer, quint64> m_stringBuffers;
    quint64 m_booleans[2] = {notAdded, notAdded};
    unsigned m_refSize = 1;
    uchar* m_out = nullptr;
};

} // namespace

std::optional<QByteArray> BinaryPropertyList::encode(const PlistValue& value) {
    return Writer().write(value);
}
