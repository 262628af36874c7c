// Searching 1,000 chats of 40 messages (answers of about 300 characters with
// bold text, headings and formulas; some accented words), beside the naive
// scan measured in the same run: every title, question and answer lower-cased
// for each query, then searched. Printed, as the median of the runs, for a
// common word, a rare word, an accented word typed without its accent and a
// word found nowhere:
//   - index: ChatSearch as the search screen uses it (at most 200 results);
//   - index, all: the same without a limit, every match found, as the naive
//     scan finds them;
//   - naive: the lower-casing scan (which finds no accented word typed without
//     its accent, and searches answers with their markup).
// Then the index's build time (folding every chat, on the first search) and
// its memory estimate beside the size of the texts it was built from.
//
//   build-bench/bin/chat_search_benchmark [runs]

#include "platform/DefaultsStore.h"
#include "storage/ChatSearch.h"
#include "storage/ChatStore.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int chatCount = 1000;
constexpr int messagesPerChat = 40;

const QStringList vocabulary = {
    QStringLiteral("the"),     QStringLiteral("answer"),   QStringLiteral("depends"),
    QStringLiteral("on"),      QStringLiteral("which"),    QStringLiteral("version"),
    QStringLiteral("of"),      QStringLiteral("compiler"), QStringLiteral("you"),
    QStringLiteral("use"),     QStringLiteral("and"),      QStringLiteral("how"),
    QStringLiteral("memory"),  QStringLiteral("is"),       QStringLiteral("shared"),
    QStringLiteral("between"), QStringLiteral("threads"),  QStringLiteral("a"),
    QStringLiteral("garden"),  QStringLiteral("needs"),    QStringLiteral("water"),
    QStringLiteral("light"),   QStringLiteral("recipe"),   QStringLiteral("with"),
    QStringLiteral("butter"),  QStringLiteral("flour"),    QStringLiteral("sugar"),
    QStringLiteral("history"), QStringLiteral("river"),    QStringLiteral("mountain"),
    QStringLiteral("energy"),  QStringLiteral("equation"), QStringLiteral("Crème"),
    QStringLiteral("Übung"),   QStringLiteral("naïve"),    QStringLiteral("résumé"),
};

// A deterministic word stream: the same benchmark data on every run.
class Words {
public:
    QString next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return vocabulary.at(static_cast<qsizetype>((m_state >> 33) % vocabulary.size()));
    }
    QString sentence(int count) {
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts.append(next());
        return parts.join(u' ');
    }

private:
    unsigned long long m_state = 42;
};

QString answer(Words& words, int index) {
    QString text = QStringLiteral("## ") + words.sentence(3) + u'\n' + words.sentence(18) +
                   QStringLiteral(" **") + words.sentence(3) + QStringLiteral("** ") +
                   words.sentence(14) + u'\n';
    if (index % 3 == 0)
        text += QStringLiteral("$\\alpha + \\beta = \\frac{1}{2}$ ");
    return text + words.sentence(12) + u'.';
}

std::vector<Chat> makeChats() {
    Words words;
    std::vector<Chat> chats;
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-400);
    for (int c = 0; c < chatCount; ++c) {
        Chat chat;
        chat.chatId = c + 1;
        chat.title = words.sentence(4);
        chat.lastUpdated = start.addSecs(3600LL * c);
        for (int m = 0; m < messagesPerChat; ++m) {
            const int index = c * messagesPerChat + m;
            QString response = answer(words, index);
            // One rare word in the whole store.
            if (index == chatCount * messagesPerChat / 2)
                response += QStringLiteral(" Zanzibar");
            chat.messages.push_back(ChatMessage{m + 1, words.sentence(10) + u'?', response, false,
                                                std::nullopt, std::nullopt, std::nullopt});
        }
        chats.push_back(std::move(chat));
    }
    return chats;
}

std::size_t naiveScan(const std::vector<Chat>& chats, const QString& query) {
    const QString lowered = query.toLower();
    std::size_t found = 0;
    for (const Chat& chat : chats) {
        if (chat.title && chat.title->toLower().contains(lowered))
            ++found;
        for (const ChatMessage& message : chat.messages) {
            found += message.request.toLower().indexOf(lowered) >= 0 ? 1 : 0;
            found += message.response.toLower().indexOf(lowered) >= 0 ? 1 : 0;
        }
    }
    return found;
}

template <typename Run> double medianMilliseconds(int runs, Run run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::size_t textBytes(const std::vector<Chat>& chats) {
    std::size_t bytes = 0;
    for (const Chat& chat : chats) {
        bytes += static_cast<std::size_t>(chat.title->size()) * sizeof(QChar);
        for (const ChatMessage& message : chat.messages)
            bytes += static_cast<std::size_t>(message.request.size() + message.response.size()) *
                     sizeof(QChar);
    }
    return bytes;
}

double megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir folder;
    DefaultsStore defaults(folder.path() + QStringLiteral("/Preferences/bench.plist"));
    ChatStore store(defaults, folder.path() + QStringLiteral("/Documents"));
    for (Chat& chat : makeChats())
        store.appendChat(std::move(chat));
    const std::vector<Chat>& chats = store.allChats();

    ChatSearch search(store);
    const Clock::time_point buildStart = Clock::now();
    search.search(QStringLiteral("x"));
    const double buildMilliseconds =
        std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count();

    std::printf("%d chats of %d messages, %d runs each (median)\n", chatCount, messagesPerChat,
                runs);
    std::printf("%-10s %8s %8s %12s %8s %10s %8s\n", "query", "results", "index", "all found",
                "index", "naive", "found");
    const QString queries[] = {QStringLiteral("the"), QStringLiteral("zanzibar"),
                               QStringLiteral("creme"), QStringLiteral("xylophone")};
    for (const QString& query : queries) {
        std::size_t shown = 0;
        std::size_t all = 0;
        std::size_t naive = 0;
        const double limited =
            medianMilliseconds(runs, [&] { shown = search.search(query).size(); });
        const double unlimited = medianMilliseconds(runs, [&] {
            all = search.search(query, std::numeric_limits<std::size_t>::max()).size();
        });
        const double scan = medianMilliseconds(runs, [&] { naive = naiveScan(chats, query); });
        std::printf("%-10s %8zu %6.2f ms %12zu %5.2f ms %7.2f ms %8zu\n", qPrintable(query), shown,
                    limited, all, unlimited, scan, naive);
    }
    const Clock::time_point displayStart = Clock::now();
    for (const Chat& chat : chats)
        for (const ChatMessage& message : chat.messages)
            ChatSearch::displayedAnswer(message.response);
    const double displayMilliseconds =
        std::chrono::duration<double, std::milli>(Clock::now() - displayStart).count();
    std::printf("build (first search): %.0f ms, of which %.0f ms turn answers into their "
                "displayed text\n",
                buildMilliseconds, displayMilliseconds);
    std::printf("index memory: %.1f MB, beside %.1f MB of chat text\n",
                megabytes(search.memoryEstimate()), megabytes(textBytes(chats)));
    return 0;
}
