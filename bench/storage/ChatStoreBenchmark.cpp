// saveChats and loadChats on a heavy synthetic history (1,000 chats of 40
// messages of realistic length, about 24 MB stored), beside Python's plistlib
// doing the same work on the same stored bytes in the same run
// (plistlib_peer.py): the codec alone, a save (encode and write the file
// atomically) and a load as at start-up (read, decode, clean up). Then the
// main thread's share of a save (taking the snapshot) beside encoding and
// writing on the main thread, as saves did before the writer thread.
//
//   build/bin/chat_store_benchmark [runs]

#include "HeavyHistory.h"
#include "platform/AtomicFile.h"
#include "platform/DefaultsStore.h"
#include "platform/plist/BinaryPropertyList.h"
#include "shared/PlistRecords.h"
#include "storage/ChatStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {
// The best time of operation; prepare runs before each run, untimed.
double bestSeconds(int runs, const std::function<void()>& prepare,
                   const std::function<void()>& operation) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        operation();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

double bestSeconds(int runs, const std::function<void()>& operation) {
    return bestSeconds(
        runs, [] {}, operation);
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

    const std::vector<Chat> chats = HeavyHistory::chats();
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
    // What a save cost the main thread when it encoded and wrote the file itself.
    const double synchronousSave = bestSeconds(runs, [&] {
        PlistDictionary values;
        values.append(QStringLiteral("allSavedChats"), *PlistRecords::encodeArray(chats));
        [[maybe_unused]] const Result<void> written =
            AtomicFile::write(preferences, *BinaryPropertyList::encode(PlistValue(values)));
    });
    // Now the main thread takes a snapshot and hands it over; the writer thread does the rest.
    const double mainThreadSave = bestSeconds(
        runs, [&] { defaults.flush(); }, [&] { store.saveChats(); });
    const double save = bestSeconds(runs, [&] {
        store.saveChats();
        defaults.flush();
    });
    // loadChats as at start-up: open the store file, decode, clean up.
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
    printRow("saveChats to disk (writer thread)", megabytes, save, peerSeconds("save"));
    printRow("loadChats (read, decode, clean up)", megabytes, load, peerSeconds("load"));
    std::printf("\nmain-thread time of one save: %.2f ms (encoding and writing on the main "
                "thread, as before: %.1f ms)\n",
                mainThreadSave * 1e3, synchronousSave * 1e3);
    return 0;
}
