// corvana-data end to end: export, import, and refusal of bad input, run as
// the user runs it (a child process on a data directory).

#include "StoreContents.h"
#include "platform/DataDirectoryLock.h"
#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"
#include "storage/ChatStore.h"
#include "storage/HistoryManager.h"
#include "tools/corvana-data/DataImport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace {
// The streams stay raw bytes, so exportJson can parse the output directly and the tests can count
// newlines in the errors.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs corvana-data to its end, waiting at most 30 seconds. Nothing is checked here, since many
// tests expect a failure; judging the exit code is left to the caller. The tests rely on 0 for
// success, 1 for an unusable data directory, 2 for bad arguments or a malformed import file, and 3
// for a locked directory.
ToolRun corvanaData(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-data"), arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Chats and favourites are stored in this one file, so comparing its bytes before and after a run
// shows whether the tool changed them.
QString preferencesFile(const QTemporaryDir& directory) {
    return directory.path() + QStringLiteral("/Preferences/com.corvana.app.plist");
}

// A file that cannot be opened reads as empty, the same as an empty file. Tests that compare
// before and after therefore fill the directory first.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fatal check needs a function returning void, and it leaves only this helper: the calling
// test records the failure and goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The two messages differ on purpose. The first has attached images and a response id but no
// generated images; the second has an emoji, an empty response and only a generated image. Between
// them, each optional message field occurs both present and absent.
Chat sampleChat(std::int64_t id, const QString& request, const QDateTime& lastUpdated) {
    ChatMessage first{1,
                      request,
                      QStringLiteral("**Answer** to ") + request,
                      true,
                      QStringList{QStringLiteral("chat_1_msg_1_img_0_1734100000.5.jpg")},
                      std::nullopt,
                      QStringLiteral("resp_abc")};
    ChatMessage second{2,
                       QStringLiteral("Und weiter? 🙂"),
                       QString(),
                       false,
                       std::nullopt,
                       QStringList{QStringLiteral("chat_1_msg_2_gen_0_1734100001.0.png")},
                       std::nullopt};
    // The title, the fifth field, stays absent here; fillDataDirectory sets it on chat 2 only, so
    // that both forms are stored.
    return Chat{id,           QStringLiteral("Be brief."), {first, second}, lastUpdated,
                std::nullopt, QStringLiteral("GPT 5.2")};
}

// A data directory holding two chats, a favourite and one history entry.
void fillDataDirectory(const QTemporaryDir& directory) {
    DefaultsStore defaults(preferencesFile(directory));
    ChatStore store(defaults, directory.path() + QStringLiteral("/Documents"));
    // The odd milliseconds and the fixed UTC zone let the export test compare the whole date
    // string, 2026-01-02T03:04:05.678Z.
    const QDateTime older(QDate(2026, 1, 2), QTime(3, 4, 5, 678), QTimeZone::utc());
    Chat renamed = sampleChat(2, QStringLiteral("Newer question"), older.addDays(30));
    renamed.title = QStringLiteral("Renamed");
    // The older chat goes in first. The JSON export is expected to keep that order, while the
    // Markdown export has to turn it round, so the sorting is really put to the test.
    addChats(store, {sampleChat(1, QStringLiteral("Older question"), older), renamed});
    store.saveChats();
    // The favourite points at chat 1, which lets the round trip show that it follows that chat
    // when the chat gets a new id.
    setFavorites(store, defaults,
                 {{QStringLiteral("Older question"), QStringLiteral("**Answer**"), 1, 1}});
    store.saveFavorites();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    HistoryManager(defaults, directory.path() + QStringLiteral("/Documents"))
        .saveGeneratedImage(picture, QStringLiteral("a red square"), QStringLiteral("Pixel Art"));
}

// Writes chat dictionaries as they are, also ones the app would never write.
void storeChats(const QString& directory, const PlistArray& chats) {
    // The encoded result is used without a check, so callers must pass values that a binary
    // property list can hold.
    DefaultsStore(directory + QStringLiteral("/Preferences/com.corvana.app.plist"))
        .setObject(QStringLiteral("allSavedChats"), *BinaryPropertyList::encode(PlistValue(chats)));
}

// Opens the store anew on each call, so it sees what a child process has just written. A missing
// key or undecodable data gives an empty list, and a size check then fails cleanly instead of
// reading nothing.
std::vector<Chat> storedChats(const QString& directory) {
    DefaultsStore defaults(directory + QStringLiteral("/Preferences/com.corvana.app.plist"));
    return PlistRecords::decodeArray<Chat>(defaults.data(u"allSavedChats").value_or(QByteArray()))
        .value_or(std::vector<Chat>{});
}

// Uses one fixed name, so a second call on the same folder replaces the first file. The file is
// closed when the function returns, before a child process gets its path.
QString importFileWith(const QTemporaryDir& folder, const QByteArray& json) {
    const QString file = folder.path() + QStringLiteral("/import.json");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(json);
    return file;
}

// A failed export is recorded but does not stop the test: output that is no JSON parses to an
// empty object, and the caller's own checks then fail on it.
QJsonObject exportJson(const QTemporaryDir& directory) {
    const ToolRun run =
        corvanaData({QStringLiteral("export"), QStringLiteral("--data-dir"), directory.path()});
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    return QJsonDocument::fromJson(run.output).object();
}
} // namespace

TEST(CorvanaData, ExportShowsStoredRecordsWithTheirKeysAndIsoDates) {
    QTemporaryDir directory;
    fillDataDirectory(directory);
    const QByteArray before = readFile(preferencesFile(directory));

    const QJsonObject exported = exportJson(directory);

    const QJsonObject chat = exported[QStringLiteral("chats")][0].toObject();
    EXPECT_EQ(chat[QStringLiteral("chatId")].toInteger(), 1);
    EXPECT_EQ(chat[QStringLiteral("lastUpdated")].toString(),
              QStringLiteral("2026-01-02T03:04:05.678Z"));
    // Chat 1 was stored without a title, and the key must be missing rather than present with a
    // null value.
    EXPECT_FALSE(chat.contains(QStringLiteral("title"))); // absent optional fields are left out
    const QJsonObject message = chat[QStringLiteral("messages")][1].toObject();
    EXPECT_EQ(message[QStringLiteral("request")].toString(), QStringLiteral("Und weiter? 🙂"));
    EXPECT_FALSE(message.contains(QStringLiteral("imageFileNames")));
    EXPECT_EQ(message[QStringLiteral("generatedImageFileNames")][0].toString(),
              QStringLiteral("chat_1_msg_2_gen_0_1734100001.0.png"));
    EXPECT_EQ(exported[QStringLiteral("favorites")][0][QStringLiteral("originChatId")].toInteger(),
              1);
    const QJsonObject item = exported[QStringLiteral("imageHistory")][0].toObject();
    EXPECT_EQ(item[QStringLiteral("style")].toString(), QStringLiteral("Pixel Art"));
    EXPECT_FALSE(item.contains(QStringLiteral("response")));
    // The time was set when the picture was saved and is not known to the test, so only its format
    // can be checked.
    EXPECT_TRUE(
        QDateTime::fromString(item[QStringLiteral("timestamp")].toString(), Qt::ISODateWithMs)
            .isValid());

    EXPECT_EQ(readFile(preferencesFile(directory)), before); // export changes nothing
}

TEST(CorvanaData, MarkdownListsChatsNewestFirst) {
    QTemporaryDir directory;
    fillDataDirectory(directory);
    const ToolRun run =
        corvanaData({QStringLiteral("export"), QStringLiteral("--data-dir"), directory.path(),
                     QStringLiteral("--format"), QStringLiteral("markdown")});
    ASSERT_EQ(run.exitCode, 0);
    const QString text = QString::fromUtf8(run.output);
    const qsizetype newer = text.indexOf(QStringLiteral("## Renamed"));
    // Chat 1 has no title, so its heading is expected to be its first question; chat 2 is listed
    // under its title instead.
    const qsizetype older = text.indexOf(QStringLiteral("## Older question"));
    // indexOf gives -1 for text that is not found, and -1 would pass the order check below. Both
    // headings must therefore be shown to exist first.
    EXPECT_NE(newer, -1);
    EXPECT_NE(older, -1);
    EXPECT_LT(newer, older);
    EXPECT_TRUE(text.contains(QStringLiteral("a red square")));
}

TEST(CorvanaData, ExportToImportRoundTripsAndRenumbersTakenIds) {
    QTemporaryDir source;
    fillDataDirectory(source);
    QTemporaryDir exportFolder;
    const QString exportFile = exportFolder.path() + QStringLiteral("/export.json");
    writeFile(exportFile, QJsonDocument(exportJson(source)).toJson());

    // Into an empty directory: the chats and favourites come back unchanged.
    QTemporaryDir empty;
    ASSERT_EQ(corvanaData({QStringLiteral("import"), QStringLiteral("--data-dir"), empty.path(),
                           exportFile})
                  .exitCode,
              0);
    // Taken before the second import, which changes the source. The image history is left out of
    // the comparison; only chats and favourites are expected to come back.
    const QJsonObject original = exportJson(source);
    const QJsonObject copy = exportJson(empty);
    EXPECT_EQ(copy[QStringLiteral("chats")], original[QStringLiteral("chats")]);
    EXPECT_EQ(copy[QStringLiteral("favorites")], original[QStringLiteral("favorites")]);

    // Into the source itself: every id is taken, so the chats get 3 and 4 and
    // the imported favourite follows its chat.
    ASSERT_EQ(corvanaData({QStringLiteral("import"), QStringLiteral("--data-dir"), source.path(),
                           exportFile})
                  .exitCode,
              0);
    // Opened only after the import process has ended, so that it reads the merged file.
    DefaultsStore defaults(preferencesFile(source));
    const auto chats = PlistRecords::decodeArray<Chat>(*defaults.data(u"allSavedChats"));
    const auto favorites =
        PlistRecords::decodeArray<Favorite>(*defaults.data(u"allSavedFavorites"));
    ASSERT_TRUE(chats && favorites);
    ASSERT_EQ(chats->size(), 4u);
    EXPECT_EQ((*chats)[2].chatId, 3);
    EXPECT_EQ((*chats)[3].chatId, 4);
    // Renumbering changes the id and nothing inside the chat: chat 3 carries the same messages as
    // chat 1, from which it was exported.
    EXPECT_EQ((*chats)[2].messages, (*chats)[0].messages);
    ASSERT_EQ(favorites->size(), 2u);
    // The stored favourite keeps its place and still points at chat 1; the imported one comes
    // after it and points at 3, the new id of its own chat.
    EXPECT_EQ((*favorites)[0].originChatId, 1);
    EXPECT_EQ((*favorites)[1].originChatId, 3);
}

TEST(CorvanaData, MalformedImportIsRefusedAndChangesNothing) {
    QTemporaryDir directory;
    fillDataDirectory(directory);
    const QByteArray before = readFile(preferencesFile(directory));
    // Stops before its closing brace so that a case below can append one more field to an
    // otherwise complete message and close it there.
    const QByteArray validMessage =
        R"({"messageId": 1, "request": "q", "response": "a", "isFavorite": false)";
    // The cases go from the outside in: no JSON, the wrong type at the top, chats that are no
    // list, a chat without messages, ids that are text or a fraction, and a date that is none. The
    // file name with "../" would lead out of the data directory if it were taken as it is.
    const QByteArray files[] = {
        "not json at all",
        "[]",
        R"({"chats": {}})",
        R"({"chats": [{"chatId": 7, "systemMessage": ""}]})",
        R"({"chats": [{"chatId": "7", "messages": []}]})",
        R"({"chats": [{"chatId": 7.5, "messages": []}]})",
        R"({"chats": [{"chatId": 7, "messages": [)" + validMessage + R"(, "title": null}]}]})",
        R"({"chats": [{"chatId": 7, "lastUpdated": "yesterday", "messages": []}]})",
        R"({"chats": [{"chatId": 7, "messages": [)" + validMessage +
            R"(, "imageFileNames": ["../../.bashrc"]}]}]})",
        R"({"favorites": [{"request": "q", "response": "a", "originChatId": 1}]})",
    };
    QTemporaryDir inputs;
    for (const QByteArray& content : files) {
        SCOPED_TRACE(content.constData());
        const QString file = inputs.path() + QStringLiteral("/import.json");
        writeFile(file, content);
        const ToolRun run = corvanaData(
            {QStringLiteral("import"), QStringLiteral("--data-dir"), directory.path(), file});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.constData();
        // Checked after each case, so a partly applied import is pinned to the input that caused
        // it.
        EXPECT_EQ(readFile(preferencesFile(directory)), before);
    }
}

TEST(CorvanaData, UnreadableDataDirectoryFailsWithoutTouchingIt) {
    QTemporaryDir directory;
    ASSERT_TRUE(QDir().mkpath(directory.path() + QStringLiteral("/Preferences")));
    // These bytes are no property list, so the file exists but cannot be read as settings.
    writeFile(preferencesFile(directory), QByteArrayLiteral("damaged"));
    QTemporaryDir inputs;
    const QString file = inputs.path() + QStringLiteral("/import.json");
    // The import file itself is valid, so the exit code 1 expected below can only come from the
    // data directory; a bad import file would give 2.
    writeFile(file, QByteArrayLiteral(R"({"chats": []})"));

    const QStringList dataDir{QStringLiteral("--data-dir"), directory.path()};
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("export")} + dataDir,
          QStringList{QStringLiteral("import")} + dataDir + QStringList{file}}) {
        SCOPED_TRACE(arguments.first().toStdString());
        const ToolRun run = corvanaData(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.isEmpty());
        // An import must not take damaged settings for an empty store and write a fresh file over
        // them, as whatever could still be rescued would be lost.
        EXPECT_EQ(readFile(preferencesFile(directory)), QByteArrayLiteral("damaged"));
    }
}

TEST(CorvanaData, BadUsageIsRefused) {
    // In turn: no command, no data directory, an unknown format and an unknown command. The last
    // two name a folder that exists, so the refusal has to come from the arguments and not from
    // the directory.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{QStringLiteral("export")},
          QStringList{QStringLiteral("export"), QStringLiteral("--data-dir"),
                      QStringLiteral("/tmp"), QStringLiteral("--format"), QStringLiteral("xml")},
          QStringList{QStringLiteral("frobnicate"), QStringLiteral("--data-dir"),
                      QStringLiteral("/tmp")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(corvanaData(arguments).exitCode, 2);
    }
}

TEST(CorvanaData, MissingOrFileDataDirectoryIsRefusedInOneLine) {
    QTemporaryDir root;
    // The parent folders are missing too, so a tool that created its directory on the way would
    // leave a visible trace for the check at the end.
    const QString missing = root.path() + QStringLiteral("/no/such/dir");
    const QString file = root.path() + QStringLiteral("/a-file");
    writeFile(file, QByteArrayLiteral("not a folder"));
    // Valid and empty of chats, so that the import case fails over the data directory and not over
    // its input.
    const QString importFile = importFileWith(root, R"({"chats": []})");

    for (const QStringList& arguments :
         {QStringList{QStringLiteral("export"), QStringLiteral("--data-dir"), missing},
          QStringList{QStringLiteral("export"), QStringLiteral("--data-dir"), file},
          QStringList{QStringLiteral("import"), QStringLiteral("--data-dir"), file, importFile}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = corvanaData(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.isEmpty());
        EXPECT_EQ(run.errors.count('\n'), 1) << run.errors.constData();
    }
    EXPECT_FALSE(QFileInfo::exists(missing)); // export creates nothing
    EXPECT_EQ(readFile(file), QByteArrayLiteral("not a folder"));
}

// The app holds the lock while it runs; export only reads, import must wait its turn.
TEST(CorvanaData, ImportIsRefusedWhileTheDataDirectoryIsLocked) {
    QTemporaryDir directory;
    fillDataDirectory(directory);
    const QByteArray before = readFile(preferencesFile(directory));
    QTemporaryDir inputs;
    // Exported before the lock is taken, and it holds both chats of this very directory, so a
    // successful import later finds ids 1 and 2 taken.
    const QString file =
        importFileWith(inputs, QJsonDocument(exportJson(directory)).toJson(QJsonDocument::Compact));
    const QStringList import{QStringLiteral("import"), QStringLiteral("--data-dir"),
                             directory.path(), file};
    {
        // The test process plays the part of the running app here. The lock lasts until the end of
        // this block, and the imports below run as separate processes.
        const DataDirectoryLock app(directory.path());
        ASSERT_EQ(app.state(), DataDirectoryLock::State::Held);

        const ToolRun refused = corvanaData(import);
        EXPECT_EQ(refused.exitCode, 3);
        EXPECT_EQ(refused.errors.count('\n'), 1) << refused.errors.constData();
        EXPECT_EQ(readFile(preferencesFile(directory)), before);
        // The export runs while the lock is held and must both succeed and show the two chats
        // untouched by the refused import.
        EXPECT_EQ(exportJson(directory)[QStringLiteral("chats")].toArray().size(), 2);
    }
    EXPECT_EQ(corvanaData(import).exitCode, 0);
    // The same command now goes through: two stored chats and two renumbered ones make four.
    EXPECT_EQ(storedChats(directory.path()).size(), 4u);
}

// Imports started together: each one either lands whole or is refused, none is lost.
TEST(CorvanaData, ImportsAtTheSameTimeAreNeverLost) {
    QTemporaryDir inputs;
    // All the processes read this one file. Its ids 1 and 2 collide as soon as a second import
    // lands, so renumbering is part of the race.
    const QString file = importFileWith(
        inputs, R"({"chats": [{"chatId": 1, "messages": []}, {"chatId": 2, "messages": []}]})");
    // How far the processes overlap depends on timing, so the race is run several times, each time
    // on a fresh directory.
    constexpr int trials = 5;
    constexpr int importsPerTrial = 4;
    for (int trial = 0; trial < trials; ++trial) {
        QTemporaryDir directory;
        // QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> imports;
        // All imports are started before the first one is waited for; waiting inside this loop
        // would run them one after another and test nothing.
        for (int i = 0; i < importsPerTrial; ++i) {
            imports.push_back(std::make_unique<QProcess>());
            imports.back()->start(
                QStringLiteral(CORVANA_BINARY_DIR "/corvana-data"),
                {QStringLiteral("import"), QStringLiteral("--data-dir"), directory.path(), file});
        }
        std::size_t landed = 0;
        for (const auto& process : imports) {
            ASSERT_TRUE(process->waitForFinished(30000));
            const int code = process->exitCode();
            // Being refused because of the lock is a fair outcome here, but no other failure is.
            EXPECT_TRUE(code == 0 || code == 3) << code;
            landed += code == 0 ? 1 : 0;
        }
        EXPECT_GE(landed, 1u);
        // Each import that reported success must have added its two chats: with three landed, six
        // are stored. Fewer would mean that one import overwrote another.
        EXPECT_EQ(storedChats(directory.path()).size(), 2 * landed) << "trial " << trial;
    }
}

// One input and its expected result for DataImport::merge. The expected ids are those of the
// imported chats alone, in the order of the file, after any renumbering; the stored ids are not
// listed again.
struct MergeCase {
    const char* name;
    std::vector<std::int64_t> storedIds;
    std::vector<std::int64_t> importedIds;
    std::int64_t favoriteOrigin;
    std::vector<std::int64_t> expectedIds;
    int expectedRenumbered;
    std::int64_t expectedFavoriteOrigin;
};

// GoogleTest finds this by the type of its argument and uses it to name a case in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const MergeCase& test, std::ostream* out) {
    *out << test.name;
}

class ImportMerge : public testing::TestWithParam<MergeCase> {};

// Favourites point at the first chat with their origin id, as the app resolves them.
TEST_P(ImportMerge, KeepsFreeIdsCountsRenumberedChatsAndMovesFavouritesWithTheirChat) {
    const MergeCase& test = GetParam();
    std::vector<Chat> chats;
    for (const std::int64_t id : test.storedIds)
        chats.push_back(Chat{id, QString(), {}, std::nullopt, std::nullopt, std::nullopt});
    DataImport::ImportFile imported;
    // Each imported chat gets its index as its title, so chats that share an id are still
    // different records.
    for (std::size_t i = 0; i < test.importedIds.size(); ++i)
        imported.chats.push_back(Chat{
            test.importedIds[i], QString(), {}, std::nullopt, QString::number(i), std::nullopt});
    imported.favorites.push_back(
        {QStringLiteral("q"), QStringLiteral("a"), test.favoriteOrigin, 1});
    std::vector<Favorite> favorites;

    // Merges into both lists in place and returns how many chats got a new id. The import is moved
    // from and must not be used after this.
    const int renumbered = DataImport::merge(chats, favorites, std::move(imported));

    std::vector<std::int64_t> ids;
    // Imported chats are expected behind the stored ones, so the part to compare starts at the
    // number of stored chats.
    for (std::size_t i = test.storedIds.size(); i < chats.size(); ++i)
        ids.push_back(chats[i].chatId);
    EXPECT_EQ(ids, test.expectedIds);
    EXPECT_EQ(renumbered, test.expectedRenumbered);
    ASSERT_EQ(favorites.size(), 1u);
    EXPECT_EQ(favorites[0].originChatId, test.expectedFavoriteOrigin);
}

// In RepeatedIdAllTaken, id 1 is stored and three chats with id 1 arrive: they become 2, 3 and 4,
// three are counted, and the favourite moves to 2 with the first of them. Into an empty store the
// first keeps 1 and only two are renumbered. A favourite whose chat is not in the file keeps its
// origin, here 9. The case names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Ids, ImportMerge,
    testing::Values(MergeCase{"RepeatedIdIntoEmptyStore", {}, {1, 1, 1}, 1, {1, 2, 3}, 2, 1},
                    MergeCase{"RepeatedIdAllTaken", {1}, {1, 1, 1}, 1, {2, 3, 4}, 3, 2},
                    MergeCase{"OneTakenOneFree", {2}, {1, 2}, 2, {1, 3}, 1, 3},
                    MergeCase{"FavouriteOfAChatNotInTheFile", {}, {1}, 9, {1}, 0, 9},
                    MergeCase{"ExtremeIdsKept",
                              {},
                              {std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()},
                              std::numeric_limits<std::int64_t>::min(),
                              {std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()},
                              0,
                              std::numeric_limits<std::int64_t>::min()}),
    [](const testing::TestParamInfo<MergeCase>& param) { return std::string(param.param.name); });

// Every value a stored chat can hold survives export and import; dates that
// are no instant (a damaged store) read as absent, in the app as in the export.
TEST(CorvanaData, EveryStoredValueImportsBackUnchanged) {
    // Builds the dictionary with the record's own toPlist and then puts the date in directly. That
    // way a raw number that is no date can be stored, which a Chat holding a QDateTime could not
    // carry.
    const auto chatWith = [](std::int64_t id, std::optional<PlistValue> lastUpdated) {
        PlistDictionary chat =
            Chat{id, QStringLiteral("s"), {}, std::nullopt, std::nullopt, std::nullopt}.toPlist();
        chat.insert(QStringLiteral("messages"),
                    PlistArray{ChatMessage{1, QStringLiteral("q"), QStringLiteral("a"), false,
                                           std::nullopt, std::nullopt, std::nullopt}
                                   .toPlist()});
        // Without a value the key is left out altogether, which is how chat 9 is stored.
        if (lastUpdated)
            chat.insert(QStringLiteral("lastUpdated"), *lastUpdated);
        return PlistValue(std::move(chat));
    };
    const auto at = [](qint64 msecs) {
        return PlistValue(
            PlistDate::fromDateTime(QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc())));
    };
    const auto year = [](int number) {
        return PlistValue(PlistDate::fromDateTime(
            QDateTime(QDate(number, 6, 15), QTime(12, 34, 56, 789), QTimeZone::utc())));
    };
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The dates cover both ends of the four-digit years, years beyond them and before year 1, one
    // millisecond before 1970, and milliseconds that must not be rounded away. The last four are
    // no usable instants; 1e300 is finite but far outside what QDateTime can hold.
    const PlistArray stored{
        chatWith(std::numeric_limits<std::int64_t>::min(), year(2026)),
        chatWith(std::numeric_limits<std::int64_t>::max(), year(1)),
        chatWith(3, year(9999)),
        chatWith(4, year(10000)),
        chatWith(5, year(-4713)),
        chatWith(6, year(20000)),
        chatWith(7, at(-1)),
        chatWith(8, at(1'734'100'000'123)),
        chatWith(9, std::nullopt),
        chatWith(10, PlistDate{std::numeric_limits<double>::quiet_NaN()}),
        chatWith(11, PlistDate{infinity}),
        chatWith(12, PlistDate{-infinity}),
        chatWith(13, PlistDate{1e300}),
    };
    QTemporaryDir source;
    storeChats(source.path(), stored);
    const std::vector<Chat> original = storedChats(source.path());
    ASSERT_EQ(original.size(), stored.size());
    // Index 9 is chat 10, the first with an unusable date. Chats 10 to 13 must still be read, only
    // without their date.
    for (std::size_t i = 9; i < original.size(); ++i)
        EXPECT_FALSE(original[i].lastUpdated) << "chat " << original[i].chatId;

    QTemporaryDir inputs;
    const QJsonObject exported = exportJson(source);
    const QString file = importFileWith(inputs, QJsonDocument(exported).toJson());
    QTemporaryDir copy;
    const ToolRun run =
        corvanaData({QStringLiteral("import"), QStringLiteral("--data-dir"), copy.path(), file});
    ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
    // Compared with the chats as decoded, not with the raw dictionaries, so the four unusable
    // dates count as absent on both sides. The copy started empty, so no id had to change.
    EXPECT_EQ(storedChats(copy.path()), original);
    EXPECT_EQ(exportJson(copy), exported);
}

// The app itself holds the lock for as long as it runs: an import is refused,
// a second start on the same data directory hands over and ends, and the temporary files of
// saves cut short by a kill are gone once it has started.
TEST(CorvanaData, ImportIsRefusedWhileCorvanaRuns) {
    QTemporaryDir directory;
    fillDataDirectory(directory);
    // Stands for what a killed save leaves behind: the name of the settings file with a dot before
    // it and a suffix after it, in the same folder.
    const QString stale =
        directory.path() + QStringLiteral("/Preferences/.com.corvana.app.plist.Ab12Cd");
    writeFile(stale, QByteArrayLiteral("half a save"));
    QTemporaryDir inputs;
    const QString file = importFileWith(inputs, R"({"chats": [{"chatId": 1, "messages": []}]})");
    const QStringList import{QStringLiteral("import"), QStringLiteral("--data-dir"),
                             directory.path(), file};
    const QString corvana = QStringLiteral(CORVANA_BINARY_DIR "/corvana");
    const QStringList dataDir{QStringLiteral("--data-dir"), directory.path()};

    QProcess app;
    // The output goes straight to the test's own, so nothing has to be read from a pipe while the
    // app runs.
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(corvana, dataDir);
    ASSERT_TRUE(app.waitForStarted());
    // The stale file is removed right after the lock is taken.
    const QDeadlineTimer guard(std::chrono::seconds(30));
    // waitForStarted says only that the process exists, not that it holds the lock. The stale file
    // disappearing is the sign to wait for; without it the import below could get in before the
    // app.
    while (QFileInfo::exists(stale) && !guard.hasExpired() && app.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_FALSE(QFileInfo::exists(stale));

    const ToolRun refused = corvanaData(import);
    EXPECT_EQ(refused.exitCode, 3) << refused.errors.constData();
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(corvana, dataDir);
    // The second start has to end by itself, while the first keeps running.
    ASSERT_TRUE(second.waitForFinished(30000));
    // Handed over to the running app, which stays the only writer.
    EXPECT_EQ(second.exitCode(), 0);
    // Still the two chats from the start: neither the refused import nor the second start has
    // written any.
    EXPECT_EQ(storedChats(directory.path()).size(), 2u);

    // Asks the app to quit and kills it only after 30 seconds. The wait that follows makes sure
    // the process is gone, and its lock with it, before the import is tried again.
    app.terminate();
    if (!app.waitForFinished(30000))
        app.kill();
    app.waitForFinished();
    EXPECT_EQ(corvanaData(import).exitCode, 0);
    // The two chats from the start and the imported one, whose id 1 was already taken and had to
    // change.
    EXPECT_EQ(storedChats(directory.path()).size(), 3u);
}
