/*
 * Turns records that are already loaded into text, in one of two forms. The JSON form passes each
 * record through StoredDataJson, keeps the stored order and has all three lists even when they are
 * empty. The Markdown form orders the chats by date, builds a string for each part and leaves out
 * the favourites and the image history when there are none.
 */
#include "tools/corvana-data/DataExport.h"

#include "storage/ChatStore.h"
#include "tools/corvana-data/StoredDataJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
// Works for any record type that has a StoredDataJson::toJson overload.
template <typename Record> QJsonArray jsonArray(const std::vector<Record>& records) {
    QJsonArray array;
    for (const Record& record : records)
        array.append(StoredDataJson::toJson(record));
    return array;
}

// Newest first; chats that never had a date come last, in stored order.
std::vector<const Chat*> newestFirst(const std::vector<Chat>& chats) {
    // Pointers into chats avoid copying whole conversations; they are valid only while that vector
    // lives and is not changed.
    std::vector<const Chat*> sorted;
    for (const Chat& chat : chats)
        sorted.push_back(&chat);
    // A missing date is compared as an invalid QDateTime, which Qt orders before every valid one,
    // so descending order puts it last. The stable sort keeps equal dates in stored order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Chat* a, const Chat* b) {
        return a->lastUpdated.value_or(QDateTime()) > b->lastUpdated.value_or(QDateTime());
    });
    return sorted;
}

// The first line gets its mark here and the replacement marks the others: "a\nb" becomes "> a\n>
// b".
QString quoted(const QString& text) {
    QString result = QStringLiteral("> ") + text;
    result.replace(QLatin1Char('\n'), QStringLiteral("\n> "));
    return result;
}

QString chatSection(const Chat& chat) {
    QString section = QStringLiteral("## ") +
                      ChatStore::displayTitle(chat).value_or(QStringLiteral("Untitled chat")) +
                      QStringLiteral("\n\n");
    // Collected in a list first, so that an absent date or model leaves no stray comma: with only
    // a model the line reads "Chat 7, model x".
    QStringList facts{QStringLiteral("Chat %1").arg(chat.chatId)};
    if (chat.lastUpdated)
        facts << QStringLiteral("last updated ") + StoredDataJson::isoText(*chat.lastUpdated);
    if (chat.lastUsedModel)
        facts << QStringLiteral("model ") + *chat.lastUsedModel;
    section += QStringLiteral("*") + facts.join(QStringLiteral(", ")) + QStringLiteral("*\n\n");
    // The request is quoted, while the answer goes in as it stands, so Markdown in the answer
    // keeps its effect.
    for (const ChatMessage& message : chat.messages) {
        section += QStringLiteral("**You:**") +
                   (message.isFavorite ? QStringLiteral(" ★") : QString()) +
                   QStringLiteral("\n\n") + quoted(message.request) + QStringLiteral("\n\n");
        if (message.imageFileNames)
            section += QStringLiteral("Pictures: ") +
                       message.imageFileNames->join(QStringLiteral(", ")) + QStringLiteral("\n\n");
        section += QStringLiteral("**Answer:**\n\n") + message.response + QStringLiteral("\n\n");
        if (message.generatedImageFileNames)
            section += QStringLiteral("Answer pictures: ") +
                       message.generatedImageFileNames->join(QStringLiteral(", ")) +
                       QStringLiteral("\n\n");
    }
    return section;
}

QString favoritesSection(const std::vector<Favorite>& favorites) {
    QString section = QStringLiteral("# Favorites\n\n");
    // arg binds to the last literal alone, so a %1 in the favourite's own text is not replaced.
    for (const Favorite& favorite : favorites)
        section += quoted(favorite.request) + QStringLiteral("\n\n") + favorite.response +
                   QStringLiteral("\n\n*From chat %1*\n\n").arg(favorite.originChatId);
    return section;
}

QString historySection(const std::vector<HistoryItem>& items) {
    QString section = QStringLiteral("# Image history\n\n");
    for (const HistoryItem& item : items) {
        // One arg call with three texts fills the places in a single pass, so a %2 inside a prompt
        // is left as it is.
        section += QStringLiteral("- %1, %2: %3")
                       .arg(StoredDataJson::isoText(item.timestamp), historyItemTypeText(item.type),
                            item.prompt);
        if (item.style)
            section += QStringLiteral(" (style: ") + *item.style + QLatin1Char(')');
        // Works on a copy, since replace edits in place. A line feed in the response would break
        // up the one-line list item.
        if (item.response)
            section += QStringLiteral(" - ") +
                       QString(*item.response).replace(QLatin1Char('\n'), QLatin1Char(' '));
        section += QStringLiteral(" [") + item.imageUrl + QStringLiteral("]\n");
    }
    return section;
}
} // namespace

QByteArray DataExport::json(const StoredData& data) {
    QJsonObject root;
    root.insert(QStringLiteral("chats"), jsonArray(data.chats));
    root.insert(QStringLiteral("favorites"), jsonArray(data.favorites));
    root.insert(QStringLiteral("imageHistory"), jsonArray(data.imageHistory));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The first heading is written even without chats, so the result is never empty.
QString DataExport::markdown(const StoredData& data) {
    QString text = QStringLiteral("# Chats\n\n");
    for (const Chat* chat : newestFirst(data.chats))
        text += chatSection(*chat);
    if (!data.favorites.empty())
        text += favoritesSection(data.favorites);
    if (!data.imageHistory.empty())
        text += historySection(data.imageHistory);
    return text;
}
