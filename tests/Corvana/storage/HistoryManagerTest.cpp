// The image history: the stored JSON list, the picture files, the views,
// deleting and clearing.

#include "storage/HistoryManager.h"
#include "ConsoleCapture.h"
#include "platform/DefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
// The tests use this key to plant and read the raw list behind the manager's back, so it must
// match the key the manager uses.
const QString historyKey = QStringLiteral("historyItems");

// The sides differ, 16 by 8, so swapped dimensions would be noticed. Checks on saved files compare
// format and size rather than colours, because JPEG does not keep pixels exactly.
QImage picture(QColor color = Qt::darkCyan) {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QDateTime instant(qint64 secondsSince1970) {
    return QDateTime::fromSecsSinceEpoch(secondsSince1970, QTimeZone::utc());
}

// The picture name follows from the id: item "1" refers to "1.jpg". The deleting and caching tests
// depend on this when they create the file for an entry by hand.
HistoryItem item(const QString& id, HistoryItemType type, const QDateTime& timestamp) {
    return HistoryItem{id,
                       type,
                       id + QStringLiteral(".jpg"),
                       QStringLiteral("prompt"),
                       std::nullopt,
                       timestamp,
                       std::nullopt,
                       std::nullopt,
                       std::nullopt};
}

// Reduces entries to their ids so that order can be compared at a glance.
QStringList ids(const std::vector<HistoryItem>& items) {
    QStringList result;
    for (const HistoryItem& entry : items)
        result.append(entry.id);
    return result;
}

// A short write counts as failure as well. The folder must already exist, since QFile does not
// create it. The content need not be an image where only the file's presence matters.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Googletest builds a new fixture for each test, so each one starts with its own temporary folder,
// empty preferences and a new manager with an empty picture cache.
class HistoryManagerTest : public ::testing::Test {
protected:
    QString documents() const { return m_folder.path() + QStringLiteral("/Documents"); }
    QString documentsFile(const QString& name) const {
        return documents() + QLatin1Char('/') + name;
    }

    // Reads the bytes from the store directly, so the stored form is checked without relying on
    // the manager's own decoding. A missing key or malformed JSON gives an empty array, which is
    // why callers check the size or content.
    QJsonArray storedJson() const {
        return QJsonDocument::fromJson(defaults.data(historyKey).value_or(QByteArray())).array();
    }

    // The order of these three members matters. They are built from top to bottom: defaults needs
    // the folder's path, and history needs both defaults and the path. Destruction runs the other
    // way, so the manager goes first and the folder is removed last.
    QTemporaryDir m_folder;
    DefaultsStore defaults{m_folder.path() + QStringLiteral("/Preferences/test.plist")};
    HistoryManager history{defaults, documents()};
};
} // namespace

TEST_F(HistoryManagerTest, AddingEntriesStoresTheirJsonAndPictures) {
    // The manager sets the timestamps itself, so the test can only bracket them between two
    // readings of the clock.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    history.saveGeneratedImage(picture(), QStringLiteral("A fox in snow"), QStringLiteral("Anime"));
    history.saveAnalyzedImage(picture(), QStringLiteral("What plant is this?"),
                              QStringLiteral("A fern."));
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const QJsonArray stored = storedJson();
    // The entries are indexed right below, and the order is that of the calls: new ones go to the
    // end of the list.
    ASSERT_EQ(stored.size(), 2);
    const QJsonObject generated = stored[0].toObject();
    const QJsonObject analyzed = stored[1].toObject();
    // QJsonObject returns its keys sorted, so this compares the exact set and not the writing
    // order. The generated entry has no response key at all, rather than one set to null.
    EXPECT_EQ(generated.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("imageUrl"),
                                             QStringLiteral("prompt"), QStringLiteral("style"),
                                             QStringLiteral("timestamp"), QStringLiteral("type")}));
    EXPECT_EQ(generated[QLatin1String("type")], QStringLiteral("generated"));
    EXPECT_EQ(generated[QLatin1String("prompt")], QStringLiteral("A fox in snow"));
    EXPECT_EQ(generated[QLatin1String("style")], QStringLiteral("Anime"));
    // The mirror image: an analysed entry carries a response and no style.
    EXPECT_EQ(analyzed.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("imageUrl"),
                                            QStringLiteral("prompt"), QStringLiteral("response"),
                                            QStringLiteral("timestamp"), QStringLiteral("type")}));
    EXPECT_EQ(analyzed[QLatin1String("type")], QStringLiteral("analyzed"));
    EXPECT_EQ(analyzed[QLatin1String("response")], QStringLiteral("A fern."));

    // Upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, without the braces that
    // QUuid::toString() adds by default.
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    QStringList seenIds;
    for (const QJsonObject& entry : {generated, analyzed}) {
        const QString id = entry[QLatin1String("id")].toString();
        const QString fileName = entry[QLatin1String("imageUrl")].toString();
        EXPECT_TRUE(uuid.match(id).hasMatch()) << id.toStdString();
        // Must hold before the last four characters are chopped off as the extension.
        ASSERT_TRUE(fileName.endsWith(QStringLiteral(".jpg")));
        EXPECT_TRUE(uuid.match(fileName.chopped(4)).hasMatch()) << fileName.toStdString();
        seenIds << id << fileName.chopped(4);
        QImageReader reader(documentsFile(fileName));
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), QSize(16, 8));
        // The stored number counts seconds from the start of 2001, while Qt counts milliseconds
        // from 1970. Subtracting 978307200000 ms bridges the two: 1734100000500 becomes
        // 755792800500, or 755792800.5 seconds.
        const double seconds = entry[QLatin1String("timestamp")].toDouble();
        EXPECT_GE(seconds, (before.toMSecsSinceEpoch() - 978307200000) / 1000.0);
        EXPECT_LE(seconds, (after.toMSecsSinceEpoch() - 978307200000) / 1000.0);
    }
    seenIds.removeDuplicates();
    // Two entries with an id and a file name each make four different UUIDs; the picture is not
    // named after its entry.
    EXPECT_EQ(seenIds.size(), 4);
}

TEST_F(HistoryManagerTest, AnEntryIsRecordedEvenWithoutAPicture) {
    // A null QImage cannot be written as a JPEG. The entry is kept all the same, so a reader of
    // the history must cope with an imageUrl that has no file behind it.
    history.saveGeneratedImage(QImage(), QStringLiteral("nothing"), std::nullopt);

    const std::vector<HistoryItem> items = history.loadHistoryItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(items[0].style);
    EXPECT_FALSE(QFile::exists(documentsFile(items[0].imageUrl)));
    EXPECT_FALSE(history.loadImage(items[0].imageUrl));
}

TEST_F(HistoryManagerTest, ReadsTheJsonOfAnotherWriter) {
    // Covers what another writer may do differently: a null where a key could be left out, a whole
    // number as timestamp, and a key this code does not know. The null style has to read as
    // absent, and addedLater is ignored.
    const QByteArray json = R"([
        {"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "type": "analyzed",
         "imageUrl": "0F8FAD5B-D9CB-469F-A165-70867728950E.jpg", "prompt": "Which rock?",
         "response": "Granite.", "timestamp": 755792800.5, "style": null},
        {"id": "7C9E6679-7425-40DE-944B-E07FC1F90AE7", "type": "generated",
         "imageUrl": "x.jpg", "prompt": "A castle", "timestamp": 755792801,
         "style": "Watercolor", "addedLater": true}
    ])";
    defaults.setObject(historyKey, json);

    // The expected times follow from the 2001 epoch: 755792801 + 978307200 = 1734100001 seconds
    // since 1970, and the .5 of the first entry becomes 500 ms.
    const std::vector<HistoryItem> expected{
        HistoryItem{QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                    HistoryItemType::analyzed,
                    QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E.jpg"),
                    QStringLiteral("Which rock?"), QStringLiteral("Granite."),
                    QDateTime::fromMSecsSinceEpoch(1734100000500, QTimeZone::utc()), std::nullopt,
                    std::nullopt, std::nullopt},
        HistoryItem{QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"),
                    HistoryItemType::generated, QStringLiteral("x.jpg"), QStringLiteral("A castle"),
                    std::nullopt, instant(1734100001), QStringLiteral("Watercolor"), std::nullopt,
                    std::nullopt}};
    EXPECT_EQ(history.loadHistoryItems(), expected);

    // Written back in the same form.
    defaults.setObject(historyKey, HistoryItem::encodeList(expected));
    EXPECT_EQ(history.loadHistoryItems(), expected);
    // Looks at the raw number, since a reader and writer that shared the same wrong offset would
    // still agree with each other.
    EXPECT_EQ(storedJson()[0].toObject()[QLatin1String("timestamp")].toDouble(), 755792800.5);
}

TEST_F(HistoryManagerTest, AnyUnreadableEntryMakesTheWholeListReadAsEmpty) {
    // Starts from a valid entry and changes one key, so each case fails for a single reason. An
    // undefined value stands for removing the key, which differs from a null stored under it.
    const auto entryWith = [](const char* key, QJsonValue value) {
        QJsonObject entry =
            item(QStringLiteral("A"), HistoryItemType::generated, instant(1'734'100'000)).toJson();
        if (value.isUndefined())
            entry.remove(QLatin1String(key));
        else
            entry.insert(QLatin1String(key), value);
        return entry;
    };
    struct Case {
        const char* name;
        QByteArray stored;
    };
    // The sound entry comes first, so a reader that returned what it had decoded before the error
    // would be caught.
    const auto list = [&](const QJsonObject& bad) {
        const QJsonObject good = entryWith("prompt", QStringLiteral("fine"));
        return QJsonDocument(QJsonArray{good, bad}).toJson();
    };
    const Case cases[] = {
        {"unknown type", list(entryWith("type", QStringLiteral("edited")))},
        {"missing prompt", list(entryWith("prompt", QJsonValue::Undefined))},
        {"missing timestamp", list(entryWith("timestamp", QJsonValue::Undefined))},
        {"timestamp as text", list(entryWith("timestamp", QStringLiteral("2024-12-13")))},
        {"response of the wrong type", list(entryWith("response", 3))},
        {"id as null", list(entryWith("id", QJsonValue::Null))},
        {"entry not an object", QByteArrayLiteral("[1]")},
        {"not an array", QByteArrayLiteral("{}")},
        {"not JSON", QByteArrayLiteral("[{")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plants the bytes directly, since the manager's own saving would not produce such lists.
        defaults.setObject(historyKey, c.stored);
        EXPECT_TRUE(history.loadHistoryItems().empty());
        // The filtered views must agree with the full list and not show the sound entry, which is
        // itself of the generated type.
        EXPECT_TRUE(history.getGeneratedItems().empty());
    }
}

TEST_F(HistoryManagerTest, AnUnreadableListIsKeptAsideBeforeItIsReplaced) {
    // Valid JSON with an unusable entry, which makes the case stricter than plain garbage: the
    // bytes must be kept although they parse.
    const QByteArray unreadable = R"([{"id": "A", "type": "edited"}])";
    defaults.setObject(historyKey, unreadable);
    ConsoleCapture console;

    // Saving has to read the old list first. As that reads as empty, the new list would overwrite
    // the old bytes for good if they were not copied to a file beforehand.
    history.saveAnalyzedImage(picture(), QStringLiteral("Which bug?"), std::nullopt);

    ASSERT_EQ(history.loadHistoryItems().size(), 1u);
    const QDir preferences(m_folder.path() + QStringLiteral("/Preferences"));
    // The middle part of the name varies, so the file is found by a pattern next to the
    // preferences file.
    const QStringList aside =
        preferences.entryList({QStringLiteral("historyItems.*.corrupt.json")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(preferences.filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy is byte for byte, not a reformatted version, so nothing in it is lost for a later
    // repair.
    EXPECT_EQ(kept.readAll(), unreadable);
    EXPECT_EQ(console.lines().size(), 1);

    // By now the stored list is readable again, so a second save must not set anything aside. The
    // wider pattern would also find a copy under another name.
    history.saveAnalyzedImage(picture(), QStringLiteral("Which bug?"), std::nullopt);
    EXPECT_EQ(preferences.entryList({QStringLiteral("*.corrupt.*")}).size(), 1);
}

TEST_F(HistoryManagerTest, ViewsListOneTypeNewestFirstKeepingTheOrderOfEqualTimes) {
    // The times are deliberately out of order, and entries with equal times are separated by
    // others, so neither storage order nor reversed storage order gives the expected views.
    const std::vector<HistoryItem> stored{
        item(QStringLiteral("g-old"), HistoryItemType::generated, instant(100)),
        item(QStringLiteral("a-1"), HistoryItemType::analyzed, instant(300)),
        item(QStringLiteral("g-same-1"), HistoryItemType::generated, instant(200)),
        item(QStringLiteral("g-new"), HistoryItemType::generated, instant(400)),
        item(QStringLiteral("g-same-2"), HistoryItemType::generated, instant(200)),
        item(QStringLiteral("a-2"), HistoryItemType::analyzed, instant(300)),
    };
    for (const HistoryItem& entry : stored)
        history.saveHistoryItem(entry);

    // Sorting belongs to the views alone; the list itself stays in the order of saving.
    EXPECT_EQ(history.loadHistoryItems(), stored);
    // Times run 400, 200, 200, 100. The two at 200 keep their saved order, which takes a stable
    // sort; sorting upwards and then reversing would swap them.
    EXPECT_EQ(ids(history.getGeneratedItems()),
              (QStringList{QStringLiteral("g-new"), QStringLiteral("g-same-1"),
                           QStringLiteral("g-same-2"), QStringLiteral("g-old")}));
    EXPECT_EQ(ids(history.getAnalyzedItems()),
              (QStringList{QStringLiteral("a-1"), QStringLiteral("a-2")}));
}

TEST_F(HistoryManagerTest, DeletingRemovesEveryEntryWithTheIdAndThePictureFile) {
    const HistoryItem first = item(QStringLiteral("1"), HistoryItemType::generated, instant(1));
    const HistoryItem second = item(QStringLiteral("2"), HistoryItemType::analyzed, instant(2));
    // Saving does not look for duplicates, so the first entry ends up in the list twice. One
    // deletion must then remove both copies and leave the second entry.
    for (const HistoryItem& entry : {first, second, first})
        history.saveHistoryItem(entry);
    // Entries saved through saveHistoryItem come without a picture, so the files are made by hand.
    // 3.jpg has no entry and serves the second deletion.
    ASSERT_TRUE(writeFile(documentsFile(QStringLiteral("1.jpg")), "x"));
    ASSERT_TRUE(writeFile(documentsFile(QStringLiteral("3.jpg")), "x"));

    history.deleteItem(first);
    EXPECT_EQ(history.loadHistoryItems(), std::vector<HistoryItem>{second});
    EXPECT_FALSE(QFile::exists(documentsFile(QStringLiteral("1.jpg"))));

    // An id that is not stored leaves the list alone but still removes the file.
    history.deleteItem(item(QStringLiteral("3"), HistoryItemType::generated, instant(3)));
    EXPECT_EQ(history.loadHistoryItems(), std::vector<HistoryItem>{second});
    EXPECT_FALSE(QFile::exists(documentsFile(QStringLiteral("3.jpg"))));
}

TEST_F(HistoryManagerTest, DeletingNeverRemovesAFileOutsideTheDocuments) {
    // Sits beside the Documents folder, so "../outside.jpg" resolved from there leads exactly to
    // it.
    const QString outside = m_folder.path() + QStringLiteral("/outside.jpg");
    ASSERT_TRUE(writeFile(outside, "x"));
    HistoryItem stored = item(QStringLiteral("1"), HistoryItemType::generated, instant(1));
    stored.imageUrl = QStringLiteral("../outside.jpg");
    history.saveHistoryItem(stored);
    ConsoleCapture console;

    // The entry is removed although its file is refused; otherwise such an entry could not be got
    // rid of. Loading applies the same limit, so the file is not read either.
    history.deleteItem(stored);
    EXPECT_FALSE(history.loadImage(stored.imageUrl));

    EXPECT_TRUE(history.loadHistoryItems().empty());
    EXPECT_TRUE(QFile::exists(outside));
    // One deletion and one load leave two lines in total, so the refusals are reported and not
    // passed over in silence.
    EXPECT_EQ(console.lines().size(), 2);
}

TEST_F(HistoryManagerTest, LoadImageCachesOnlyPicturesThatLoaded) {
    const QString name = QStringLiteral("later.jpg");
    // Asks before the file exists. If the manager remembered this miss, the load after the file is
    // written would fail as well.
    EXPECT_FALSE(history.loadImage(name));

    ASSERT_TRUE(picture(Qt::red).save(documentsFile(name), "JPEG"));
    const std::optional<QImage> loaded = history.loadImage(name);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), QSize(16, 8));

    // Once loaded, the picture comes from the cache, also after its file and entry are gone.
    history.deleteItem(item(QStringLiteral("later"), HistoryItemType::generated, instant(1)));
    ASSERT_FALSE(QFile::exists(documentsFile(name)));
    // Compares the images themselves, so the cached one must match the first load and not merely
    // be present.
    EXPECT_EQ(history.loadImage(name), loaded);
}

TEST_F(HistoryManagerTest, ClearingRemovesTheListAndTopLevelJpgFilesOnly) {
    history.saveGeneratedImage(picture(), QStringLiteral("p"), std::nullopt);
    const QString named = history.loadHistoryItems().front().imageUrl;
    // Puts the picture into the cache before clearing, which the last check of this test depends
    // on.
    ASSERT_TRUE(history.loadImage(named));
    // Names around the edge of the rule: a hidden file ending in .jpg goes, while an upper-case
    // extension, another extension and a name that is just "jpg" without a dot stay.
    for (const QString& name :
         {QStringLiteral("stray.jpg"), QStringLiteral(".hidden.jpg"), QStringLiteral("upper.JPG"),
          QStringLiteral("notes.png"), QStringLiteral("jpg")})
        ASSERT_TRUE(writeFile(documentsFile(name), "x"));
    ASSERT_TRUE(QDir().mkpath(documentsFile(QStringLiteral("ChatImages"))));
    ASSERT_TRUE(writeFile(documentsFile(QStringLiteral("ChatImages/chat.jpg")), "x"));
    // A folder whose name ends in .jpg must survive, and skipping it must not be reported as an
    // error.
    ASSERT_TRUE(QDir().mkpath(documentsFile(QStringLiteral("folder.jpg"))));
    ConsoleCapture console;

    history.clearHistory();

    // The key itself is gone, not merely set to an empty list.
    EXPECT_FALSE(defaults.object(historyKey));
    // Hidden entries are listed too, as .hidden.jpg would otherwise be missing from the result
    // whether or not it was removed.
    EXPECT_EQ(QDir(documents())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("ChatImages"), QStringLiteral("folder.jpg"),
                           QStringLiteral("jpg"), QStringLiteral("notes.png"),
                           QStringLiteral("upper.JPG")}));
    EXPECT_TRUE(QFile::exists(documentsFile(QStringLiteral("ChatImages/chat.jpg"))));
    EXPECT_TRUE(console.lines().isEmpty());
    // The cache is not emptied.
    EXPECT_TRUE(history.loadImage(named));
}

TEST_F(HistoryManagerTest, ClearingReportsADocumentsFolderThatCannotBeListed) {
    const QString notAFolder = m_folder.path() + QStringLiteral("/file");
    ASSERT_TRUE(writeFile(notAFolder, "x"));
    // A plain file stands where the folder should be, so the manager can be built but has nothing
    // to list. It shares the defaults with the fixture's history, whose entry is therefore the one
    // it clears.
    HistoryManager broken(defaults, notAFolder);
    history.saveHistoryItem(item(QStringLiteral("1"), HistoryItemType::generated, instant(1)));
    ConsoleCapture console;

    broken.clearHistory();

    // The list is removed even though the files could not be dealt with, so a folder error does
    // not keep the entries alive.
    EXPECT_FALSE(defaults.object(historyKey));
    const QStringList lines = console.lines();
    ASSERT_EQ(lines.size(), 1);
    // Only the start of the line is compared; the rest is left open.
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Error clearing history files: ")));
}

TEST_F(HistoryManagerTest, CreatesAMissingDocumentsFolder) {
    const QString missing = m_folder.path() + QStringLiteral("/new/Documents");
    // Building the manager is enough to create the folder, with no call to any method. The parent
    // "new" is missing as well, so the whole path has to be made.
    HistoryManager fresh(defaults, missing);
    EXPECT_TRUE(QFileInfo(missing).isDir());
}
