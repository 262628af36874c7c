/*
 * Reads an export file into records and appends those to the stored ones, all in memory. parse
 * goes from text to object to arrays to records and stops at the first step that fails, leaving
 * the reason in error, so a partly valid file yields no records at all. merge adds the chats first
 * and notes where each exported id landed, because the favourites are then redirected by those
 * notes.
 */
#include "tools/corvana-data/DataImport.h"

#include "storage/ChatStore.h"
#include "storage/StoredFileName.h"
#include "tools/corvana-data/StoredDataJson.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace {
// A missing key counts as an empty array, so a file with only chats is accepted; a key that is
// present with null or another type is refused.
std::optional<QJsonArray> arrayMember(const QJsonObject& root, const QString& key, QString* error) {
    const QJsonValue value = root.value(key);
    if (value.isUndefined())
        return QJsonArray();
    if (!value.isArray()) {
        *error = QStringLiteral("\"%1\" is not an array").arg(key);
        return std::nullopt;
    }
    return value.toArray();
}

// Picture names are opened later by the app: only plain names inside their folder.
bool hasOnlyPlainFileNames(const std::vector<Chat>& chats, QString* error) {
    for (const Chat& chat : chats) {
        for (const ChatMessage& message : chat.messages) {
            // Absent lists count as empty. Pictures of the request and of the answer are held to
            // the same rule, and one bad name refuses the whole file.
            const QStringList names = message.imageFileNames.value_or(QStringList()) +
                                      message.generatedImageFileNames.value_or(QStringList());
            for (const QString& name : names) {
                if (!StoredFileName::isPlain(name)) {
                    *error = QStringLiteral("chat %1 names a picture that is not a plain file name")
                                 .arg(chat.chatId);
                    return false;
                }
            }
        }
    }
    return true;
}
} // namespace

std::optional<DataImport::ImportFile> DataImport::parse(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull()) {
        *error = QStringLiteral("not JSON: ") + parseError.errorString();
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("the top level is not an object");
        return std::nullopt;
    }
    // Only chats and favorites are looked up; other members, such as imageHistory, are ignored.
    const QJsonObject root = document.object();
    const std::optional<QJsonArray> chats = arrayMember(root, QStringLiteral("chats"), error);
    // Not tried once chats has failed, so error keeps the first reason and the single check below
    // covers both arrays.
    const std::optional<QJsonArray> favorites =
        chats ? arrayMember(root, QStringLiteral("favorites"), error) : std::nullopt;
    if (!favorites)
        return std::nullopt;

    std::optional<std::vector<Chat>> chatRecords = StoredDataJson::chatsFromJson(*chats, error);
    if (!chatRecords || !hasOnlyPlainFileNames(*chatRecords, error))
        return std::nullopt;
    std::optional<std::vector<Favorite>> favoriteRecords =
        StoredDataJson::favoritesFromJson(*favorites, error);
    if (!favoriteRecords)
        return std::nullopt;
    return ImportFile{std::move(*chatRecords), std::move(*favoriteRecords)};
}

int DataImport::merge(std::vector<Chat>& chats, std::vector<Favorite>& favorites,
                      ImportFile imported) {
    std::vector<std::int64_t> takenIds;
    for (const Chat& chat : chats)
        takenIds.push_back(chat.chatId);

    // A favourite belongs to the first chat with its origin id, in the file as
    // in the store: where that chat lands is where the favourite points.
    QHash<std::int64_t, std::int64_t> landedIds;
    int renumbered = 0;
    for (Chat& chat : imported.chats) {
        const std::int64_t exportedId = chat.chatId;
        // With 1 and 2 stored, an imported 2 gets a new id from nextFreeId, while an imported 5
        // keeps its own. Stored chats are never renumbered.
        if (std::find(takenIds.begin(), takenIds.end(), exportedId) != takenIds.end()) {
            chat.chatId = nextFreeId(takenIds);
            ++renumbered;
        }
        // Recorded under the exported id, and only for its first chat: a later duplicate gets a
        // new id without drawing the favourites to it.
        if (!landedIds.contains(exportedId))
            landedIds.insert(exportedId, chat.chatId);
        // The final id is added, so that no later chat of the file can end up with it too.
        takenIds.push_back(chat.chatId);
        chats.push_back(std::move(chat));
    }
    for (Favorite& favorite : imported.favorites) {
        // A favourite whose chat is not in the file keeps its origin id.
        favorite.originChatId = landedIds.value(favorite.originChatId, favorite.originChatId);
        favorites.push_back(std::move(favorite));
    }
    return renumbered;
}
