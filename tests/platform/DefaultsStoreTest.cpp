#include "platform/DefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class DefaultsStoreTest : public ::testing::Test {
protected:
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
        EXPECT_TRUE(store.setObject(QStringLiteral("bool"), true));
        EXPECT_TRUE(store.setObject(QStringLiteral("integer"), std::int64_t{1} << 40));
        EXPECT_TRUE(store.setObject(QStringLiteral("real"), 0.25));
        EXPECT_TRUE(store.setObject(QStringLiteral("string"), QStringLiteral("GPT 5.2")));
        EXPECT_TRUE(store.setObject(QStringLiteral("data"), QByteArray("\x00\x01", 2)));
        EXPECT_TRUE(store.setObject(QStringLiteral("date"), date));
        EXPECT_TRUE(store.setObject(QStringLiteral("array"), list));
        EXPECT_TRUE(store.setObject(QStringLiteral("dictionary"), nested));
        EXPECT_TRUE(store.setObject(QStringLiteral("removed"), false));
        EXPECT_TRUE(store.removeObject(QStringLiteral("removed")));
    }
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
    const QByteArray damaged = QByteArrayLiteral("bplist00 this is not a property list");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    DefaultsStore store(path);
    EXPECT_EQ(store.object(QStringLiteral("anything")), nullptr);
    EXPECT_TRUE(store.setObject(QStringLiteral("key"), QStringLiteral("value")));

    const QStringList aside =
        QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*.corrupt")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_EQ(DefaultsStore(path).string(QStringLiteral("key")), QStringLiteral("value"));
}

TEST_F(DefaultsStoreTest, TopLevelThatIsNotADictionaryCountsAsUnreadable) {
    {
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
    file.write(bytes, sizeof bytes - 1);
    file.close();

    const DefaultsStore store(path);
    EXPECT_EQ(store.boolean(QStringLiteral("key")), std::nullopt);
    EXPECT_FALSE(QFile::exists(path));
}
