/*
 * Builds chat data from a generator with a fixed seed, so texts, lengths and flags repeat from run
 * to run while the dates follow the clock. Every draw comes from one generator passed down by
 * reference, so adding, removing or reordering a draw changes all the text after it. Timings taken
 * before and after such a change no longer describe the same data.
 */
#pragma once

// The heavy synthetic history of the storage benchmarks: 1,000 chats of 40
// messages of realistic length, about 24 MB stored. The same every run.

#include "storage/Chat.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

#include <vector>

namespace HeavyHistory {
// The three entries with non-ASCII characters must stay last, because text() leaves them out by
// shortening the range it draws from.
inline const QStringList words = {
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

inline QString text(QRandomGenerator& random, int minimumLength, int maximumLength, bool plain) {
    // The upper bound is exclusive. Whole words are added until this length is reached, so the
    // result can run past it by up to 27 characters, which the 32 reserved extra cover.
    const int length = random.bounded(minimumLength, maximumLength);
    QString result;
    result.reserve(length + 32);
    // Most texts are ASCII; the others hold accented letters and dashes.
    const qsizetype vocabulary = plain ? words.size() - 3 : words.size();
    while (result.size() < length)
        result += words[random.bounded(vocabulary)] + QLatin1Char(' ');
    return result;
}

inline std::vector<Chat> chats() {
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
            // One answer in four may draw from the full vocabulary; the first text of a message is
            // always ASCII.
            const bool plain = random.bounded(4) != 0;
            // Braced initialisation evaluates left to right, which fixes the order of the two text
            // draws.
            chat.messages.push_back({messageId, text(random, 40, 200, true),
                                     text(random, 100, 520, plain), messageId % 7 == 0,
                                     std::nullopt, std::nullopt,
                                     QStringLiteral("resp_%1_%2").arg(chatId).arg(messageId)});
        }
        chats.push_back(std::move(chat));
    }
    return chats;
}

} // namespace HeavyHistory
