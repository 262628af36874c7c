/*
 * Checks the binary property list reader and writer against each other, against Python's plistlib
 * and against files put together byte by byte. The helpers come in two groups: some build
 * PlistValues and a canonical text to compare and print them, the others build encoded objects
 * that assemble joins into a file with an offset table and a trailer. The writer's bytes are
 * compared with such files, and the reader is given damaged ones. A Trailer overrides single
 * fields to make a file wrong in one place.
 */
#include "platform/plist/BinaryPropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>

namespace {

using BinaryPropertyList::decode;
using BinaryPropertyList::encode;

QString str(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A canonical text of a value that Python can produce as well: strings as
// hex UTF-16BE, reals by their bits, dates as whole seconds since 2001 and
// dictionary entries sorted by key.
QString canonical(const PlistValue& value) {
    // Handles each type by name and has no default, so that compilers which warn about unhandled
    // enumerators point here when a type is added. The Python text below needs the same addition.
    switch (value.type()) {
    case PlistValue::Type::Boolean:
        return *value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case PlistValue::Type::Integer:
        return QString::number(*value.toInteger());
    // Comparing bits avoids differences in how the two languages print numbers, and keeps 0.0 and
    // -0.0 apart. For example, 1.5 becomes r:3ff8000000000000.
    case PlistValue::Type::Real: {
        const double real = *value.toReal();
        quint64 bits;
        std::memcpy(&bits, &real, sizeof bits);
        return QStringLiteral("r:") + QString::number(bits, 16).rightJustified(16, u'0');
    }
    case PlistValue::Type::Date:
        // Dates before 2001 are negative: 1999-12-31 23:59:59 is 366 days and one second before
        // the start of 2001, which gives t:-31622401.
        return QStringLiteral("t:") + QString::number(qRound64(value.toDate()->secondsSince2001));
    case PlistValue::Type::String: {
        const QString& text = *value.string();
        // The size counts UTF-16 units, so a character outside the basic plane takes two of them
        // and four bytes. The letter A becomes s:0041.
        QByteArray utf16(text.size() * 2, Qt::Uninitialized);
        qToBigEndian<quint16>(text.utf16(), text.size(), utf16.data());
        return QStringLiteral("s:") + QString::fromLatin1(utf16.toHex());
    }
    case PlistValue::Type::Data:
        return QStringLiteral("d:") + QString::fromLatin1(value.data()->toHex());
    case PlistValue::Type::Array: {
        QStringList members;
        for (const PlistValue& member : *value.array())
            members.append(canonical(member));
        return u'[' + members.join(u',') + u']';
    }
    case PlistValue::Type::Dictionary: {
        QStringList entries;
        for (const auto& [key, member] : *value.dictionary())
            entries.append(canonical(PlistValue(key)) + u'=' + canonical(member));
        // Sorting removes the insertion order, which the Python side does not print either. The
        // entries are plain ASCII by now, so both languages sort them alike.
        entries.sort();
        return u'{' + entries.join(u',') + u'}';
    }
    }
    return {};
}

// The same canonical text, printed by Python's plistlib for the file argv[1].
constexpr char pythonCanonical[] = R"(
import plistlib, struct, sys, datetime
def c(v):
    if isinstance(v, bool): return 'true' if v else 'false'
    if isinstance(v, int): return str(v)
    if isinstance(v, float): return 'r:' + struct.pack('>d', v).hex()
    if isinstance(v, datetime.datetime):
        return 't:' + str(round((v - datetime.datetime(2001, 1, 1)).total_seconds()))
    if isinstance(v, str): return 's:' + v.encode('utf-16-be').hex()
    if isinstance(v, bytes): return 'd:' + v.hex()
    if isinstance(v, list): return '[' + ','.join(c(m) for m in v) + ']'
    if isinstance(v, dict):
        return '{' + ','.join(sorted(c(k) + '=' + c(m) for k, m in v.items())) + '}'
    raise TypeError(type(v))
with open(sys.argv[1], 'rb') as f:
    sys.stdout.write(c(plistlib.load(f)))
)";

// Builds arrays from PlistValue members: PlistArray{anotherArray} would copy
// instead of nesting.
PlistValue list(std::initializer_list<PlistValue> members) {
    return PlistArray(members);
}

PlistValue dictionary(std::initializer_list<std::pair<const char*, PlistValue>> entries) {
    PlistDictionary result;
    for (const auto& [key, value] : entries)
        result.insert(str(key), value);
    return result;
}

PlistValue date(int year, int month, int day, int hour, int minute, int second) {
    // The time is given as UTC; local time would make the value depend on the machine's time zone.
    return PlistDate::fromDateTime(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

// The value that tests/platform/fixtures/make_sample_plist.py writes.
PlistValue sampleValue() {
    // Gives the integers one 64-bit type, whatever type each literal has on the platform.
    const auto i64 = [](std::int64_t value) {
        return PlistValue(value);
    };
    const PlistValue nested = dictionary(
        {{"array", list({PlistArray{}, PlistDictionary{}, list({list({list({str("deep")})})})})}});
    // A change here has to be made in the script and its fixture as well. The length of the data
    // entry is spelled out because its first byte is zero, and without the length the array would
    // come out empty.
    return dictionary({
        {"booleans", PlistArray{true, false}},
        {"integers",
         PlistArray{i64(0), i64(1), i64(255), i64(256), i64(65535), i64(65536), i64(4294967295),
                    i64(4294967296), i64(std::numeric_limits<std::int64_t>::max()), i64(-1),
                    i64(std::numeric_limits<std::int64_t>::min())}},
        {"reals", PlistArray{0.0, 1.5, -2.25e-10, 1.0e300}},
        {"date", date(2024, 2, 29, 12, 30, 15)},
        {"before2001", date(1999, 12, 31, 23, 59, 59)},
        {"ascii", str("Serve as a helpful assistant.")},
        {"empty", QString()},
        {"unicode", str("café — 😀")},
        {"data", QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                            "\x10\x11\x12\x13",
                            20)},
        {"emptyData", QByteArray()},
        {"chats",
         PlistArray{dictionary({{"chatId", 1}, {"title", str("first")}, {"isFavorite", false}}),
                    dictionary({{"chatId", 2}, {"title", str("second")}, {"isFavorite", true}})}},
        {"nested", nested},
    });
}

// Arrays nested `levels` deep around an empty array.
PlistValue nestedArrays(int levels) {
    // The innermost empty array counts as a level: 1 gives [] and 3 gives [[[]]]. The tests of the
    // depth limit rely on this count.
    PlistValue value = PlistArray{};
    for (int i = 1; i < levels; ++i)
        value = list({value});
    return value;
}

// --- Hand-made files -------------------------------------------------------

QByteArray raw(std::initializer_list<unsigned> bytes) {
    QByteArray result;
    for (const unsigned byte : bytes)
        result.append(char(byte));
    return result;
}

QByteArray bigEndian(quint64 value, int size) {
    QByteArray result(size, '\0');
    // Fills from the last byte to the first, so the value 0x0102 in three bytes becomes 00 01 02.
    // Bits that do not fit are dropped.
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        result[i] = char(value & 0xFF);
    return result;
}

// Trailer fields; unset ones follow from the objects.
struct Trailer {
    // When unset, the width is chosen from where the offset table starts, as the writer is
    // expected to do.
    std::optional<unsigned> offsetSize = std::nullopt;
    unsigned refSize = 1;
    // When unset, the number of objects passed to assemble. Setting it lets a file claim more or
    // fewer objects than it holds.
    std::optional<quint64> objectCount = std::nullopt;
    quint64 topObject = 0;
    std::optional<quint64> offsetTable = std::nullopt;
};

// A file holding the given encoded objects (object i is objects[i]).
QByteArray assemble(const std::vector<QByteArray>& objects, const Trailer& trailer = {}) {
    // The layout is an 8-byte header, the objects, one offset for each object and a 32-byte
    // trailer. A single true (09) thus sits at offset 8, its one-byte offset at 9 and the trailer
    // at 10, 42 bytes in all.
    QByteArray file = QByteArrayLiteral("bplist00");
    std::vector<quint64> offsets;
    for (const QByteArray& object : objects) {
        // Must be noted before the object is appended, since the size at this point is where the
        // object begins.
        offsets.push_back(quint64(file.size()));
        file += object;
    }
    const auto tableStart = quint64(file.size());
    // Each object starts before the table does, so a table start of up to 255 means that one byte
    // is enough for the offsets. The writer test compares whole files and depends on this choice.
    const unsigned offsetSize = trailer.offsetSize.value_or(tableStart <= 0xFF ? 1 : 2);
    for (const quint64 offset : offsets)
        file += bigEndian(offset, int(offsetSize));
    // The trailer: six zero bytes, the two widths at positions 6 and 7, then object count, top
    // object and table start in eight bytes each, 32 bytes together.
    file += QByteArray(6, '\0');
    file += char(offsetSize);
    file += char(trailer.refSize);
    file += bigEndian(trailer.objectCount.value_or(objects.size()), 8);
    file += bigEndian(trailer.topObject, 8);
    file += bigEndian(trailer.offsetTable.value_or(tableStart), 8);
    return file;
}

// Replaces the offset of the only object of an assembled file.
QByteArray withOnlyOffset(QByteArray file, unsigned offset) {
    // The trailer takes the last 32 bytes, and the one-byte offset is right before it, hence 33
    // from the end. This works for a single object with a one-byte offset.
    file[file.size() - 33] = char(offset);
    return file;
}

// Objects 0..levels-1, each an array holding the next `fanOut` times; the last
// is an empty array.
std::vector<QByteArray> chainOfArrays(int levels, int fanOut) {
    std::vector<QByteArray> objects;
    // The low half of the marker byte holds the count, and references are one byte wide, so fanOut
    // must stay below 15 and levels within 256. Three levels with a fan-out of 2 give A2 01 01, A2
    // 02 02 and A0.
    for (int i = 0; i + 1 < levels; ++i)
        objects.push_back(char(0xA0 | fanOut) + QByteArray(fanOut, char(i + 1)));
    objects.push_back(raw({0xA0}));
    return objects;
}

} // namespace

// Stands outside the unnamed namespace because googletest finds it by argument-dependent lookup,
// which searches the namespace of PlistValue. Failed comparisons then print the canonical text.
void PrintTo(const PlistValue& value, std::ostream* out) {
    *out << canonical(value).toStdString();
}

// --- Round trips -------------------------------------------------------------

TEST(BinaryPropertyListTest, EveryTypeAndNestingSurvivesARoundTrip) {
    PlistArray manyObjects; // more than 255 objects: two-byte references
    for (int i = 0; i < 300; ++i)
        manyObjects.emplace_back(i * 1000);
    PlistDictionary bigDictionary; // past the size where duplicates are found by hashing
    for (int i = 0; i < 40; ++i)
        bigDictionary.insert(QStringLiteral("key%1").arg(i), PlistValue(i % 2 == 0));
    // Besides ordinary values these are the edges of the format: the shortest text whose length no
    // longer fits into the marker byte (15), characters that need two UTF-16 units, extreme
    // numbers, empty containers and the deepest nesting allowed.
    const PlistValue cases[] = {
        true,
        false,
        PlistValue(std::numeric_limits<std::int64_t>::min()),
        PlistValue(std::int64_t{4294967296}),
        -0.0,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::denorm_min(),
        PlistDate{-1.5e9},
        PlistDate{7.25e8},
        QString(),
        str("exactly 15 char"),
        str("Zoë 𝄞 \xe4\xb8\xad"),
        QString(2000, u'x'),
        QString(70000, QChar(0x00E9)), // a count that needs four bytes
        QByteArray(),
        QByteArray(300, '\xff'),
        PlistArray{},
        PlistDictionary{},
        manyObjects,
        bigDictionary,
        sampleValue(),
        nestedArrays(BinaryPropertyList::maxDepth),
    };
    for (const PlistValue& value : cases) {
        // Cut to 200 characters, because the text of 70000 characters alone would print as 280000
        // hex digits.
        SCOPED_TRACE(canonical(value).left(200).toStdString());
        const std::optional<QByteArray> bytes = encode(value);
        ASSERT_TRUE(bytes.has_value());
        QString error;
        const std::optional<PlistValue> decoded = decode(*bytes, &error);
        ASSERT_TRUE(decoded.has_value()) << error.toStdString();
        EXPECT_EQ(*decoded, value);
    }
}

TEST(BinaryPropertyListTest, WriterUsesTheSmallestEncodings) {
    struct Case {
        PlistValue value;
        QByteArray object;
    };
    // An integer takes the smallest of 1, 2, 4 or 8 bytes that holds it, but -1 takes eight,
    // because the shorter forms are read as unsigned. Text that is pure ASCII takes one byte a
    // character (marker 5) and other text UTF-16 units (marker 6). A length of 15 sets the low
    // half to F and follows as an integer object, 10 0F.
    const Case cases[] = {
        {0, raw({0x10, 0x00})},
        {255, raw({0x10, 0xFF})},
        {256, raw({0x11, 0x01, 0x00})},
        {65536, raw({0x12, 0x00, 0x01, 0x00, 0x00})},
        {PlistValue(std::int64_t{4294967296}), raw({0x13, 0, 0, 0, 1, 0, 0, 0, 0})},
        {-1, raw({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {1.5, raw({0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0})},
        {PlistDate{1.5}, raw({0x33, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0})},
        {true, raw({0x09})},
        {false, raw({0x08})},
        {str("abc"), raw({0x53, 'a', 'b', 'c'})},
        {str("é"), raw({0x61, 0x00, 0xE9})},
        {str("😀"), raw({0x62, 0xD8, 0x3D, 0xDE, 0x00})},
        {QString(15, u'a'), raw({0x5F, 0x10, 0x0F}) + QByteArray(15, 'a')},
        {QByteArray(2, '\x07'), raw({0x42, 0x07, 0x07})},
        // The offset table starts past 255: offsets take two bytes.
        {QByteArray(256, '\x07'), raw({0x4F, 0x11, 0x01, 0x00}) + QByteArray(256, '\x07')},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(canonical(test.value).toStdString());
        // Compares the complete file, so the offset table and the trailer are checked along with
        // the object.
        EXPECT_EQ(encode(test.value), assemble({test.object}));
    }
}

TEST(BinaryPropertyListTest, WriterStoresRepeatedStringsOnceWithMinimalReferences) {
    PlistArray messages;
    for (int i = 0; i < 300; ++i)
        messages.push_back(dictionary({{"messageId", i}, {"isFavorite", i % 2 == 0}}));
    // The keys are ASCII and stored as plain bytes, so counting their text in the file counts how
    // often they were written.
    const QByteArray bytes = *encode(messages);

    EXPECT_EQ(bytes.count("messageId"), 1);
    EXPECT_EQ(bytes.count("isFavorite"), 1);
    // 300 dictionaries, 300 integers, 2 keys, 2 booleans and the array:
    // references need two bytes, and so do offsets (the objects end below 64 KiB).
    const QByteArray trailer = bytes.right(32);
    EXPECT_EQ(trailer[6], 2);
    EXPECT_EQ(trailer[7], 2);
    // 300 + 300 + 2 + 2 + 1 = 605. The integers 0 to 299 are all different and cannot be shared,
    // while the two booleans are.
    EXPECT_EQ(qFromBigEndian<quint64>(trailer.constData() + 8), 605u);
    EXPECT_EQ(*decode(bytes), PlistValue(messages));
}

TEST(BinaryPropertyListTest, WriterRefusesNestingTheReaderWouldRefuse) {
    EXPECT_TRUE(encode(nestedArrays(BinaryPropertyList::maxDepth)).has_value());
    EXPECT_FALSE(encode(nestedArrays(BinaryPropertyList::maxDepth + 1)).has_value());
    // The dictionary is a level of its own, so arrays that are allowed by themselves go one over
    // the limit inside it.
    EXPECT_FALSE(encode(dictionary({{"a", nestedArrays(BinaryPropertyList::maxDepth)}})));
}

// --- Reading what other writers produce ----------------------------------

TEST(BinaryPropertyListTest, ReadsEveryIntegerSizeAndFourByteReals) {
    struct Case {
        QByteArray object;
        PlistValue expected;
    };
    const QByteArray ones(8, '\xff');
    const QByteArray zeros(8, '\0');
    // One, two and four bytes are unsigned, eight are signed. Sixteen bytes are two's complement
    // and accepted when the value fits into 64 bits: eight zero bytes before 7F FF... give the
    // maximum, and eight FF bytes before 80 00... the minimum.
    const Case cases[] = {
        {raw({0x10, 0xFF}), 255},
        {raw({0x11, 0xFF, 0xFE}), 65534},
        {raw({0x12, 0xFF, 0xFF, 0xFF, 0xFF}), PlistValue(std::int64_t{4294967295})},
        {raw({0x13}) + ones, -1},
        {raw({0x13, 0x80}) + QByteArray(7, '\0'),
         PlistValue(std::numeric_limits<std::int64_t>::min())},
        {raw({0x14}) + zeros + raw({0x7F}) + QByteArray(7, '\xff'),
         PlistValue(std::numeric_limits<std::int64_t>::max())},
        {raw({0x14}) + ones + ones, -1},
        {raw({0x14}) + ones + raw({0x80}) + QByteArray(7, '\0'),
         PlistValue(std::numeric_limits<std::int64_t>::min())},
        {raw({0x22, 0x3F, 0xC0, 0x00, 0x00}), 1.5},
        {raw({0x33, 0xC0, 0x24, 0, 0, 0, 0, 0, 0}), PlistDate{-10.0}},
        {raw({0x62, 0xD8, 0x3D, 0xDE, 0x00}), str("😀")},
        // A short count may also be written as an integer object.
        {raw({0x5F, 0x10, 0x02, 'h', 'i'}), str("hi")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.object.toHex().toStdString());
        QString error;
        EXPECT_EQ(decode(assemble({test.object}), &error), test.expected) << error.toStdString();
    }
}

TEST(BinaryPropertyListTest, DuplicateKeysKeepTheLastValue) {
    // Small dictionary: keys "a", "b", "a" (a separate but equal string).
    const QByteArray small =
        assemble({raw({0xD3, 1, 2, 3, 4, 5, 6}), raw({0x51, 'a'}), raw({0x51, 'b'}),
                  raw({0x51, 'a'}), raw({0x10, 1}), raw({0x10, 2}), raw({0x10, 3})});
    const PlistValue decodedSmall = *decode(small);
    EXPECT_EQ(decodedSmall, dictionary({{"a", 3}, {"b", 2}}));
    EXPECT_EQ(decodedSmall.dictionary()->begin()->first, str("a")); // first position kept

    // Large dictionary: 40 entries whose keys cycle through 20 names.
    std::vector<QByteArray> objects{raw({0xDF, 0x10, 40})};
    // Keys come first, then values. Entry i uses key object 1 + i % 20 and value object 21 + i,
    // which holds the integer i. Key kA is used by entries 0 and 20 and ends with 20; kT is used
    // by 19 and 39 and ends with 39.
    for (int i = 0; i < 40; ++i)
        objects.front() += char(1 + i % 20);
    for (int i = 0; i < 40; ++i)
        objects.front() += char(21 + i);
    for (int i = 0; i < 20; ++i)
        objects.push_back(raw({0x52, 'k', unsigned('A' + i)}));
    for (int i = 0; i < 40; ++i)
        objects.push_back(raw({0x10, unsigned(i)}));
    const PlistValue decodedLarge = *decode(assemble(objects));
    ASSERT_EQ(decodedLarge.dictionary()->size(), 20u);
    EXPECT_EQ(*decodedLarge.dictionary()->find(u"kA"), PlistValue(20));
    EXPECT_EQ(*decodedLarge.dictionary()->find(u"kT"), PlistValue(39));
}

TEST(BinaryPropertyListTest, SharedObjectsDecodeAsCopies) {
    // An array holding the same dictionary twice, whose key and value are one string.
    const QByteArray bytes =
        assemble({raw({0xA2, 1, 1}), raw({0xD1, 2, 2}), raw({0x53, 'k', 'e', 'y'})});
    const PlistValue entry = dictionary({{"key", str("key")}});
    EXPECT_EQ(decode(bytes), PlistValue(PlistArray{entry, entry}));
}

TEST(BinaryPropertyListTest, DecodesTheFixtureMadeByPlistlib) {
    // The path is compiled in, so the test finds the fixture from any working directory.
    QFile file(QStringLiteral(CORVANA_TEST_SOURCE_DIR "/fixtures/sample.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<PlistValue> value = decode(file.readAll(), &error);
    ASSERT_TRUE(value.has_value()) << error.toStdString();
    EXPECT_EQ(*value, sampleValue());
}

TEST(BinaryPropertyListTest, PlistlibReadsWhatTheWriterProduces) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    // More than 255 objects, and below a text of 70000 characters, so that Python also reads the
    // wider references and counts.
    PlistArray manyObjects;
    for (int i = 0; i < 300; ++i)
        manyObjects.push_back(PlistValue(QStringLiteral("item %1").arg(i)));
    const PlistValue value = dictionary({{"sample", sampleValue()},
                                         {"many", manyObjects},
                                         {"long", QString(70000, QChar(0x00E9))}});
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("written.plist"));
    {
        // The inner block closes the file, which writes out what is still buffered, before Python
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*encode(value));
    }
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(pythonCanonical), path});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Only the canonical texts are compared, so Python need not produce a property list of its
    // own.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), canonical(value));
}

// --- Damaged and hostile input ---------------------------------------------

TEST(BinaryPropertyListTest, RefusesMalformedInputWithAReason) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // A part of the expected message. It makes sure that the file is refused for the damage
        // intended and not for some other fault.
        const char* reason;
    };
    const QByteArray valid = assemble({raw({0x09})});
    QByteArray badMagic = valid;
    badMagic[7] = '1';
    // 256 objects, while assemble keeps the references one byte wide unless told otherwise.
    std::vector<QByteArray> manyBooleans(256, raw({0x09}));
    manyBooleans.front() = raw({0xA1, 1});
    // Most rows damage one thing. Where the table size overflows, 2^61 offsets of 8 bytes come to
    // 2^64, which wraps to 0 in 64 bits. The 64 chained arrays take under 300 bytes but would
    // unfold to 2^63 innermost arrays, so the number of values has to be limited as well as the
    // depth. The first oversized integer is 2^64 and the second 2^63, one more than the largest
    // signed 64-bit value.
    const Case cases[] = {
        {"bad magic", badMagic, "bad header"},
        {"short file", QByteArrayLiteral("bplist00") + QByteArray(32, '\0'), "too short"},
        {"empty input", QByteArray(), "too short"},
        {"offset size 0", assemble({raw({0x09})}, {.offsetSize = 0}), "offset size"},
        {"offset size 9", assemble({raw({0x09})}, {.offsetSize = 9}), "offset size"},
        {"reference size 0", assemble({raw({0x09})}, {.refSize = 0}), "reference size"},
        {"reference size 9", assemble({raw({0x09})}, {.refSize = 9}), "reference size"},
        {"no objects", assemble({raw({0x09})}, {.objectCount = 0}), "no objects"},
        {"top object out of range", assemble({raw({0x09})}, {.topObject = 1}), "top object"},
        {"offset table inside the header", assemble({raw({0x09})}, {.offsetTable = 8}),
         "offset table"},
        {"offset table past the trailer", assemble({raw({0x09})}, {.offsetTable = 10}),
         "offset table"},
        {"offset table size overflows",
         assemble({raw({0x09})}, {.offsetSize = 8, .refSize = 8, .objectCount = quint64{1} << 61}),
         "offset table"},
        {"references too small for the object count", assemble(manyBooleans), "too small"},
        {"object offset inside the offset table", withOnlyOffset(valid, 9),
         "outside the object area"},
        {"object offset inside the header", withOnlyOffset(valid, 7), "outside the object area"},
        {"reference out of range", assemble({raw({0xA1, 0x05})}), "out of range"},
        {"array containing itself", assemble({raw({0xA1, 0x00})}), "contains itself"},
        {"indirect cycle", assemble({raw({0xA1, 1}), raw({0xD1, 2, 0}), raw({0x51, 'k'})}),
         "contains itself"},
        {"nesting over the limit", assemble(chainOfArrays(BinaryPropertyList::maxDepth + 1, 1)),
         "nested deeper"},
        {"shared containers expanding past the file size", assemble(chainOfArrays(64, 2)),
         "too many values"},
        {"string length past the end", assemble({raw({0x55, 'a', 'b', 'c'})}), "runs past"},
        {"UTF-16 string past the end", assemble({raw({0x62, 0x00, 'a', 0x00})}), "runs past"},
        {"integer past the end", assemble({raw({0x13, 0x00, 0x01})}), "runs past"},
        {"date past the end", assemble({raw({0x33, 0x00})}), "runs past"},
        {"count past the end", assemble({raw({0x4F, 0x11, 0x01})}), "runs past"},
        {"count overflows",
         assemble({raw({0xDF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
                  {.refSize = 8}),
         "runs past"},
        {"huge array count", assemble({raw({0xAF, 0x12, 0x7F, 0xFF, 0xFF, 0xFF})}), "runs past"},
        {"negative count",
         assemble({raw({0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}),
         "negative count"},
        {"count that is not an integer", assemble({raw({0x4F, 0x23, 0, 0, 0, 0, 0, 0, 0, 0})}),
         "malformed count"},
        {"16-byte integer too big",
         assemble({raw({0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0})}), "does not fit"},
        {"16-byte integer of 2^63",
         assemble({raw({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0})}),
         "does not fit"},
        {"32-byte integer", assemble({raw({0x15}) + QByteArray(32, '\0')}), "integer of 32 bytes"},
        {"non-string dictionary key", assemble({raw({0xD1, 1, 1}), raw({0x10, 0x01})}),
         "not a string"},
        {"non-ASCII byte in an ASCII string", assemble({raw({0x52, 'a', 0xE9})}), "non-ASCII"},
        {"null", assemble({raw({0x00})}), "unsupported object type 0x00"},
        {"fill", assemble({raw({0x0F})}), "unsupported object type 0x0f"},
        {"UID", assemble({raw({0x80, 0x01})}), "unsupported object type 0x80"},
        {"set", assemble({raw({0xC0})}), "unsupported object type 0xc0"},
        {"two-byte real", assemble({raw({0x21, 0, 0})}), "unsupported object type 0x21"},
        {"date of another size", assemble({raw({0x32, 0, 0, 0, 0})}),
         "unsupported object type 0x32"},
        {"reserved marker 0x7", assemble({raw({0x70})}), "unsupported object type 0x70"},
        {"reserved marker 0xF", assemble({raw({0xF0})}), "unsupported object type 0xf0"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QString error;
        EXPECT_FALSE(decode(test.bytes, &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String(test.reason))) << error.toStdString();
        // The reason stays on one line, so it can be put into a log line as it is.
        EXPECT_FALSE(error.contains(u'\n'));
    }
    EXPECT_TRUE(decode(valid).has_value()); // the base of the damaged copies is sound
}

TEST(BinaryPropertyListTest, AcceptsNestingUpToTheLimit) {
    QString error;
    // The counterpart of the row "nesting over the limit", which has one level more. Together they
    // pin the limit exactly.
    EXPECT_TRUE(decode(assemble(chainOfArrays(BinaryPropertyList::maxDepth, 1)), &error))
        << error.toStdString();
}

// A large string referred to many times is written once, and finding it again
// costs nothing per reference: hashing its text for every reference made a
// crafted 5 MB preferences file take hours to write back.
TEST(BinaryPropertyListTest, AStringSharedByManyValuesIsWrittenOnce) {
    const QString large(4'000'000, QLatin1Char('x'));
    // Parentheses matter here: they ask for 200000 elements, while braces would list the elements.
    // The copies share the text's memory, so the test itself stays small.
    const PlistArray references(200'000, PlistValue(large));

    const std::optional<QByteArray> bytes = BinaryPropertyList::encode(references);

    ASSERT_TRUE(bytes);
    // The text takes 4 million bytes, and the references one byte each, because the file has just
    // two objects: about 4.2 million in all. Writing the text for each value would take 800 GB.
    EXPECT_LT(bytes->size(), 5'000'000);
    const std::optional<PlistValue> decoded = BinaryPropertyList::decode(*bytes);
    // Both parts are checked before use: decoding may fail, and the result might not be an array.
    ASSERT_TRUE(decoded && decoded->array());
    const PlistArray& values = *decoded->array();
    ASSERT_EQ(values.size(), references.size());
    EXPECT_EQ(*values.front().string(), large);
    // The reader shares the one string object among all references.
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&values](const PlistValue& value) {
        // Compares addresses, not text. constData does not detach a shared string, so equal
        // addresses mean that the text is in memory once; separate copies would need hundreds of
        // gigabytes.
        return value.string()->constData() == values.front().string()->constData();
    }));
}
