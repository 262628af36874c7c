// corvana-data end to end: export, import, and refusal of bad input, run as
// the user runs it (a child process on a data directory).

#include "StoreContents.h"
#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"
#include "storage/ChatStore.h"
#include "storage/HistoryManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

ToolRun corvanaData(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-data"), arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString preferencesFile(const QTemporaryDir& directory) {
    return directory.path() + QStringLiteral("/Preferences/com.corvana.app.plist");
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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
    return Chat{id,           QStringLiteral("Be brief."), {first, second}, lastUpdated,
                std::nullopt, QStringLiteral("GPT 5.2")};
}

// A data directory holding two chats, a favourite and one history entry.
void fillDataDirectory(const QTemporaryDir& directory) {
    DefaultsStore defaults(preferencesFile(directory));
    ChatStore store(defaults, directory.path() + QStringLiteral("/Documents"));
    const QDateTime older(QDate(2026, 1, 2), QTime(3, 4, 5, 678), QTimeZone::utc());
    Chat renamed = sampleChat(2, QStringLiteral("Newer question"), older.addDays(30));
    renamed.title = QStringLiteral("Renamed");
    addChats(store, {sampleChat(1, QStringLiteral("Older question"), older), renamed});
    store.saveChats();
    setFavorites(store, defaults,
                 {{QStringLiteral("Older question"), QStringLiteral("**Answer**"), 1, 1}});
    store.saveFavorites();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    HistoryManager(defaults, directory.path() + QStringLiteral("/Documents"))
        .saveGeneratedImage(picture, QStringLiteral("a red square"), QStringLiteral("Pixel Art"));
}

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
    const qsizetype older = text.indexOf(QStringLiteral("## Older question"));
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
    DefaultsStore defaults(preferencesFile(source));
    const auto chats = PlistRecords::decodeArray<Chat>(*defaults.data(u"allSavedChats"));
    const auto favorites =
        PlistRecords::decodeArray<Favorite>(*defaults.data(u"allSavedFavorites"));
    ASSERT_TRUE(chats && favorites);
    ASSERT_EQ(chats->size(), 4u);
    EXPECT_EQ((*chats)[2].chatId, 3);
    EXPECT_EQ((*chats)[3].chatId, 4);
    EXPECT_EQ((*chats)[2].messages, (*chats)[0].messages);
    ASSERT_EQ(favorites->size(), 2u);
    EXPECT_EQ((*favorites)[0].originChatId, 1);
    EXPECT_EQ((*favorites)[1].originChatId, 3);
}

TEST(CorvanaData, MalformedImportIsRefusedAndChangesNothing) {
    QTemporaryDir directory;
    fillDataDirectory(directory);
    const QByteArray before = readFile(preferencesFile(directory));
    const QByteArray validMessage =
        R"({"messageId": 1, "request": "q", "response": "a", "isFavorite": false)";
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
        EXPECT_EQ(readFile(preferencesFile(directory)), before);
    }
}

TEST(CorvanaData, UnreadableDataDirectoryFailsWithoutTouchingIt) {
    QTemporaryDir directory;
    ASSERT_TRUE(QDir().mkpath(directory.path() + QStringLiteral("/Preferences")));
    writeFile(preferencesFile(directory), QByteArrayLiteral("damaged"));
    QTemporaryDir inputs;
    const QString file = inputs.path() + QStringLiteral("/import.json");
    writeFile(file, QByteArrayLiteral(R"({"chats": []})"));

    const QStringList dataDir{QStringLiteral("--data-dir"), directory.path()};
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("export")} + dataDir,
          QStringList{QStringLiteral("import")} + dataDir + QStringList{file}}) {
        SCOPED_TRACE(arguments.first().toStdString());
        const ToolRun run = corvanaData(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.isEmpty());
        EXPECT_EQ(readFile(preferencesFile(directory)), QByteArrayLiteral("damaged"));
    }
}

TEST(CorvanaData, BadUsageIsRefused) {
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
