/*
 * Checks how DefaultsStore keeps typed values in memory and writes them to a property list file.
 * Changes are visible to readers at once, while a writer thread encodes and saves them; flush() or
 * destroying the store gets them onto disk. The tests therefore flush or close the store first,
 * then look at the file through a second store or through inFile. Files that cannot be read, or
 * that would lose data when rewritten, must survive under a .corrupt name.
 */
#include "platform/DefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {
const QString chatsKey = QStringLiteral("allSavedChats");

// The bytes are captured by copy because the encoder may run later and on another thread.
DefaultsStore::DataEncoder encoderOf(const QByteArray& bytes) {
    return [bytes] {
        return std::optional(bytes);
    };
}

class DefaultsStoreTest : public ::testing::Test {
protected:
    // The value under key in the file as it is now.
    std::optional<PlistValue> inFile(QStringView key) const {
        // Reads the disk without going through a store, so unsaved changes do not show. An
        // unreadable file and a missing key both give nullopt.
        const Result<PlistDictionary> values = DefaultsStore::readFile(path);
        const PlistValue* value = values ? values->find(key) : nullptr;
        return value ? std::optional(*value) : std::nullopt;
    }

    // Returns bare file names, so callers put the folder in front before opening one.
    QStringList filesAside() const {
        return QDir(QFileInfo(path).absolutePath())
            .entryList({QStringLiteral("*.corrupt")}, QDir::Files);
    }

    // Must be declared before path, whose initializer uses it. The Preferences subfolder is not
    // created here, so tests that write the file themselves call mkpath first.
    QTemporaryDir directory;
    QString path = directory.path() + QStringLiteral("/Preferences/com.corvana.app.plist");
};
} // namespace

TEST_F(DefaultsStoreTest, EveryTypedValueSurvivesReopening) {
    PlistDictionary nested;
    nested.insert(QStringLiteral("VoiceSpeed"), QStringLiteral("1.0"));
    const PlistArray list{PlistValue(std::int64_t{-5}), PlistValue(QStringLiteral("ü"))};
    const PlistDate date{12345.5};
    {
        DefaultsStore store(path);
        store.setObject(QStringLiteral("bool"), true);
        // Needs more than 32 bits, so a narrowed integer would be noticed.
        store.setObject(QStringLiteral("integer"), std::int64_t{1} << 40);
        store.setObject(QStringLiteral("real"), 0.25);
        store.setObject(QStringLiteral("string"), QStringLiteral("GPT 5.2"));
        // The length is given because the first byte is zero, which would otherwise end the data
        // at once.
        store.setObject(QStringLiteral("data"), QByteArray("\x00\x01", 2));
        store.setObject(QStringLiteral("date"), date);
        store.setObject(QStringLiteral("array"), list);
        store.setObject(QStringLiteral("dictionary"), nested);
        store.setObject(QStringLiteral("removed"), false);
        store.removeObject(QStringLiteral("removed"));
    }
    // The first store was never flushed, so these values reached the file through its destructor.
    const DefaultsStore reopened(path);
    EXPECT_EQ(reopened.boolean(QStringLiteral("bool")), true);
    EXPECT_EQ(reopened.object(QStringLiteral("integer"))->toInteger(), std::int64_t{1} << 40);
    EXPECT_EQ(reopened.object(QStringLiteral("real"))->toReal(), 0.25);
    EXPECT_EQ(reopened.string(QStringLiteral("string")), QStringLiteral("GPT 5.2"));
    EXPECT_EQ(reopened.data(QStringLiteral("data")), QByteArray("\x00\x01", 2));
    EXPECT_EQ(reopened.object(QStringLiteral("date"))->toDate(), date);
    EXPECT_EQ(*reopened.object(QStringLiteral("array")), PlistValue(list));
    EXPECT_EQ(*reopened.object(QStringLiteral("dictionary")), PlistValue(nested));
    EXPECT_EQ(reopened.object(QStringLiteral("removed")), nullptr);
    // Typed getters do not convert between types.
    EXPECT_EQ(reopened.string(QStringLiteral("bool")), std::nullopt);
    EXPECT_EQ(reopened.data(QStringLiteral("string")), std::nullopt);
}

TEST_F(DefaultsStoreTest, UnreadableFileIsMovedAsideNotOverwritten) {
    // Has the header of a binary property list but no valid content after it, so the header alone
    // must not be enough.
    const QByteArray damaged = QByteArrayLiteral("bplist00 this is not a property list");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    DefaultsStore store(path);
    // A store opened on a damaged file starts out empty and stays usable.
    EXPECT_EQ(store.object(QStringLiteral("anything")), nullptr);
    store.setObject(QStringLiteral("key"), QStringLiteral("value"));
    EXPECT_TRUE(store.flush());

    const QStringList aside = filesAside();
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_EQ(DefaultsStore(path).string(QStringLiteral("key")), QStringLiteral("value"));
}

TEST_F(DefaultsStoreTest, TopLevelThatIsNotADictionaryCountsAsUnreadable) {
    {
        // Creates the folder and a valid file, which is then overwritten below.
        DefaultsStore store(path);
        store.setObject(QStringLiteral("key"), true);
    }
    // Rewrite the file as a valid property list whose top level is an array.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // bplist00, one empty array object, trailer: offset size 1, ref size 1, 1 object, top 0, table
    // at 9.
    const char bytes[] = "bplist00\xA0\x08"
                         "\x00\x00\x00\x00\x00\x00\x01\x01"
                         "\x00\x00\x00\x00\x00\x00\x00\x01"
                         "\x00\x00\x00\x00\x00\x00\x00\x00"
                         "\x00\x00\x00\x00\x00\x00\x00\x09";
    // Leaves out the terminating zero of the literal, because the trailer has to be the last 32
    // bytes of the file.
    file.write(bytes, sizeof bytes - 1);
    file.close();

    const DefaultsStore store(path);
    EXPECT_EQ(store.boolean(QStringLiteral("key")), std::nullopt);
    // The file was moved away on opening, and with no change made, no new one was written.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DefaultsStoreTest, ReadersSeeEveryChangeAtOnceAndTheWriterThreadEncodes) {
    DefaultsStore store(path);
    std::thread::id encodedOn;
    // Records the thread that runs the encoder. The variable is read only after flush() has
    // returned, when the encoding is done.
    store.setEncodedData(chatsKey, [&encodedOn] {
        encodedOn = std::this_thread::get_id();
        return std::optional(QByteArrayLiteral("chats"));
    });
    store.setObject(QStringLiteral("selectedGPTModel"), QStringLiteral("GPT 5.2"));
    EXPECT_EQ(store.string(QStringLiteral("selectedGPTModel")), QStringLiteral("GPT 5.2"));

    EXPECT_TRUE(store.flush());
    EXPECT_NE(encodedOn, std::this_thread::get_id());
    EXPECT_EQ(inFile(chatsKey), PlistValue(QByteArrayLiteral("chats")));
    EXPECT_EQ(inFile(u"selectedGPTModel"), PlistValue(QStringLiteral("GPT 5.2")));
    // A reader on this thread gets the encoded bytes too.
    EXPECT_EQ(store.data(chatsKey), QByteArrayLiteral("chats"));

    // A plain value replaces an encoded one, in memory and in the file.
    store.setEncodedData(chatsKey, encoderOf(QByteArrayLiteral("newer chats")));
    store.setObject(chatsKey, QByteArrayLiteral("plain"));
    EXPECT_EQ(store.data(chatsKey), QByteArrayLiteral("plain"));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(inFile(chatsKey), PlistValue(QByteArrayLiteral("plain")));
}

TEST_F(DefaultsStoreTest, AValueAlreadyStoredIsNotWrittenUntilTheNextChange) {
    {
        DefaultsStore store(path);
        store.setObject(chatsKey, QByteArrayLiteral("as stored"));
    }
    DefaultsStore store(path);
    // AlreadyStored marks the value as needing no save of its own, so the next flush succeeds
    // without touching the file. The bytes differ from the stored ones on purpose, to show whether
    // a write took place.
    store.setEncodedData(chatsKey, encoderOf(QByteArrayLiteral("encoded again")),
                         DefaultsStore::Save::AlreadyStored);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(inFile(chatsKey), PlistValue(QByteArrayLiteral("as stored")));

    // A change to another key saves the whole dictionary, and that is when the waiting encoder's
    // bytes reach the file.
    store.setObject(QStringLiteral("other"), true);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(inFile(chatsKey), PlistValue(QByteArrayLiteral("encoded again")));
}

TEST_F(DefaultsStoreTest, AValueThatCannotBeEncodedLeavesTheFileAsItWas) {
    DefaultsStore store(path);
    store.setObject(chatsKey, QByteArrayLiteral("kept"));
    EXPECT_TRUE(store.flush());

    // An empty optional is how an encoder reports failure.
    store.setEncodedData(chatsKey, [] { return std::optional<QByteArray>(); });
    store.setObject(QStringLiteral("other"), true);

    // One failed encoder stops the whole save: the other key is not written either, and the old
    // file stays complete.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(inFile(chatsKey), PlistValue(QByteArrayLiteral("kept")));
    EXPECT_EQ(inFile(u"other"), std::nullopt);
}

TEST_F(DefaultsStoreTest, AFileThatRepeatsAKeyIsCopiedAsideBeforeItIsRewritten) {
    // One dictionary whose two keys are the same string "k", holding 1 and then 2.
    const char bytes[] = "bplist00"
                         "\xD2\x01\x01\x02\x03" // object 0 at 8: the dictionary
                         "\x51k"                // object 1 at 13: "k"
                         "\x10\x01"             // object 2 at 15: 1
                         "\x10\x02"             // object 3 at 17: 2
                         "\x08\x0D\x0F\x11"     // offset table at 19
                         "\x00\x00\x00\x00\x00\x00\x01\x01"
                         "\x00\x00\x00\x00\x00\x00\x00\x04"
                         "\x00\x00\x00\x00\x00\x00\x00\x00"
                         "\x00\x00\x00\x00\x00\x00\x00\x13";
    // Built with an explicit size since the data contains zeros; the literal's own terminator is
    // left out so that the trailer comes last.
    const QByteArray original(bytes, sizeof bytes - 1);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }

    DefaultsStore store(path);
    // Of the repeated entries the last one wins, so 2 is kept and 1 is dropped.
    EXPECT_EQ(store.object(u"k")->toInteger(), 2);
    store.setObject(QStringLiteral("other"), true);
    EXPECT_TRUE(store.flush());

    const QStringList aside = filesAside();
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy still holds both entries, so the dropped 1 is not lost when the file is rewritten
    // with 2 alone.
    EXPECT_EQ(kept.readAll(), original);
    EXPECT_EQ(inFile(u"k"), PlistValue(2));
}
