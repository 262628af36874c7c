// saveChats and loadChats on a heavy synthetic history (1,000 chats of 40
// messages of realistic length, about 24 MB stored), beside Python's plistlib
// doing the same work on the same stored bytes in the same run
// (plistlib_peer.py): the codec alone, a save (encode and write the file
// atomically) and a load as at start-up (read, decode, save).
//
//   build/bin/chat_store_benchmark [runs]

#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"
#include "storage/ChatStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {
const QStringList words = {
    QStringLiteral("the"),
    QStringLiteral("assistant"),
    QStringLiteral("answer"),
    QStringLiteral("question"),
    QStringLiteral("about"),
    QStringLiteral("**bold**"),
    QStringLiteral("formula"),
    QStringLiteral("\\(x^2\\)"),
    QStringLiteral("[link](https://example.com)"),
    QStringLiteral("because"),
    QStringLiteral("therefore"),
    QStringLiteral("and"),
    QStringLiteral("with"),
    QStringLiteral("## Heading"),
    QStringLiteral("\n"),
    QStringLiteral("résumé"),
    QStringLiteral("naïve"),
    QStringLiteral("—"),
};

QString text(QRandomGenerator& random, int minimumLength, int maximumLength, bool plain) {
    const int length = random.bounded(minimumLength, maximumLength);
    QString result;
    result.reserve(length + 32);
    // Most texts are ASCII; the others hold accented letters and dashes.
    const qsizetype vocabulary = plain ? words.size() - 3 : words.size();
    while (result.size() < length)
        result += words[random.bounded(vocabulary)] + QLatin1Char(' ');
    return result;
}

std::vector<Chat> heavyHistory() {
    QRandomGenerator random(42);
    std::vector<Chat> chats;
    for (std::int64_t chatId = 1; chatId <= 1000; ++chatId) {
        Chat chat{chatId,
                  defaultSystemMessage.toString(),
                  {},
                  QDateTime::currentDateTimeUtc().addSecs(-chatId * 3600),
                  QStringLiteral("Chat about topic %1").arg(chatId),
                  QStringLiteral("GPT 5.2")};
        for (std::int64_t messageId = 1; messageId <= 40; ++messageId) {
            const bool plain = random.bounded(4) != 0;
            chat.messages.push_back({messageId, text(random, 40, 200, true),
                                     text(random, 100, 520, plain), messageId % 7 == 0,
                                     std::nullopt, std::nullopt,
                                     QStringLiteral("resp_%1_%2").arg(chatId).arg(messageId)});
        }
        chats.push_back(std::move(chat));
    }
    return chats;
}

double bestSeconds(int runs, const std::function<void()>& operation) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        operation();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

QJsonObject plistlibFigures(const QString& storedFile, int runs) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(CORVANA_BENCH_SOURCE_DIR "/storage/plistlib_peer.py"), storedFile,
                  QString::number(runs)});
    python.waitForFinished(-1);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

void printRow(const char* operation, double megabytes, double ours, double peer) {
    const double oursRate = megabytes / ours;
    if (peer > 0)
        std::printf("%-46s %9.1f MB/s %9.1f MB/s %8.1fx\n", operation, oursRate, megabytes / peer,
                    oursRate / (megabytes / peer));
    else
        std::printf("%-46s %9.1f MB/s %14s\n", operation, oursRate, "-");
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir directory;
    const QString preferences = directory.path() + QStringLiteral("/Preferences/bench.plist");
    const QString documents = directory.path() + QStringLiteral("/Documents");

    const std::vector<Chat> chats = heavyHistory();
    const QByteArray stored = *PlistRecords::encodeArray(chats);
    const double megabytes = static_cast<double>(stored.size()) / 1e6;
    const QString storedFile = directory.path() + QStringLiteral("/chats.plist");
    {
        QFile file(storedFile);
        file.open(QIODevice::WriteOnly);
        file.write(stored);
    }

    const double encode = bestSeconds(runs, [&] { PlistRecords::encodeArray(chats); });
    const double decode = bestSeconds(runs, [&] { PlistRecords::decodeArray<Chat>(stored); });

    DefaultsStore defaults(preferences);
    ChatStore store(defaults, documents);
    for (const Chat& chat : chats)
        store.appendChat(chat);
    const double save = bestSeconds(runs, [&] { store.saveChats(); });
    // loadChats as at start-up: open the store file, decode, clean up, save.
    const double load = bestSeconds(runs, [&] {
        DefaultsStore reopened(preferences);
        ChatStore fresh(reopened, documents);
        fresh.loadChats();
    });

    const QJsonObject peer = plistlibFigures(storedFile, runs);
    const auto peerSeconds = [&peer](const char* step) {
        return peer.value(QLatin1String(step)).toDouble();
    };

    std::printf("chat history: %zu chats x 40 messages, %.1f MB stored; best of %d runs\n",
                chats.size(), megabytes, runs);
    std::printf("%-46s %14s %14s %9s\n", "", "Corvana", "plistlib", "ratio");
    printRow("encode the chat array", megabytes, encode, peerSeconds("encode"));
    printRow("decode the chat array", megabytes, decode, peerSeconds("decode"));
    printRow("saveChats (encode, atomic write)", megabytes, save, peerSeconds("save"));
    printRow("loadChats (read, decode, clean up, save)", megabytes, load, peerSeconds("load"));
    return 0;
}
