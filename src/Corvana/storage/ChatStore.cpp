#include "storage/ChatStore.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Console.h"
#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"
#include "storage/StoredFileName.h"
#include "storage/UnreadableStoredValue.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
const QString chatsKey = QStringLiteral("allSavedChats");
const QString favoritesKey = QStringLiteral("allSavedFavorites");
constexpr std::int64_t sequentialIdLimit = 999'999'999;

template <typename Record>
std::optional<std::vector<Record>> decodeStored(const PlistValue& stored) {
    const QByteArray* bytes = stored.data();
    return bytes ? PlistRecords::decodeArray<Record>(*bytes) : std::nullopt;
}

// The lowest id >= 1 that is not among the sorted ids.
std::int64_t lowestFreeId(const std::vector<std::int64_t>& sortedIds) {
    std::int64_t candidate = 1;
    for (const std::int64_t id : sortedIds) {
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    return candidate;
}

void removeFiles(const QString& folder, const std::optional<QStringList>& names) {
    for (const QString& name : names.value_or(QStringList{})) {
        if (const std::optional<QString> path = StoredFileName::pathInFolder(folder, name))
            QFile::remove(*path);
    }
}
} // namespace

std::int64_t nextFreeId(std::vector<std::int64_t> ids) {
    if (ids.empty())
        return 1;
    std::sort(ids.begin(), ids.end());
    if (ids.back() < sequentialIdLimit)
        return ids.back() + 1;
    // Stored ids may be anything up to the largest integer: id < next keeps id + 1 in range.
    const auto hole =
        std::adjacent_find(ids.begin(), ids.end(), [](std::int64_t id, std::int64_t next) {
            return id < next && id + 1 != next;
        });
    return hole != ids.end() ? *hole + 1 : lowestFreeId(ids);
}

double ChatStore::systemTime() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ChatStore& ChatStore::shared() {
    static ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
    return store;
}

ChatStore::ChatStore(DefaultsStore& defaults, QString documentsDirectory, Clock clock)
    : m_defaults(defaults)
    , m_documentsDirectory(std::move(documentsDirectory))
    , m_clock(std::move(clock)) {}

void ChatStore::loadChats() {
    std::vector<Chat> chats;
    if (const PlistValue* stored = m_defaults.object(chatsKey)) {
        std::optional<std::vector<Chat>> decoded = decodeStored<Chat>(*stored);
        if (!decoded) {
            // Left in place for the user; kept aside before a later save replaces it.
            Console::log(QStringLiteral("Error when loading chats"));
            allChats.clear();
            m_unreadableChats = true;
            return;
        }
        chats = std::move(*decoded);
    }
    std::erase_if(chats, [](const Chat& chat) { return chat.messages.empty(); });
    allChats = std::move(chats);
    saveChats();
}

void ChatStore::loadFavorites() {
    const PlistValue* stored = m_defaults.object(favoritesKey);
    if (!stored)
        return;
    std::optional<std::vector<Favorite>> decoded = decodeStored<Favorite>(*stored);
    if (!decoded) {
        Console::log(QStringLiteral("Error when loading chats"));
        m_unreadableFavorites = true;
        return;
    }
    allFavorites = std::move(*decoded);
}

void ChatStore::saveChats() {
    store(chatsKey, PlistRecords::encodeArray(allChats), m_unreadableChats);
}

void ChatStore::saveFavorites() {
    store(favoritesKey, PlistRecords::encodeArray(allFavorites), m_unreadableFavorites);
}

void ChatStore::store(const QString& key, const std::optional<QByteArray>& bytes,
                      bool& keepAsideFirst) {
    if (!bytes)
        return;
    if (keepAsideFirst) {
        if (!UnreadableStoredValue::keepAside(m_defaults, key, QStringLiteral("plist")))
            return;
        keepAsideFirst = false;
    }
    m_defaults.setObject(key, *bytes);
}

Chat ChatStore::newChat() const {
    const auto milliseconds = static_cast<qint64>(std::llround(m_clock() * 1000.0));
    return Chat{nextChatId(), defaultSystemMessage.toString(),
                {},           QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc()),
                std::nullopt, std::nullopt};
}

std::int64_t ChatStore::nextChatId() const {
    std::vector<std::int64_t> ids;
    ids.reserve(allChats.size());
    for (const Chat& chat : allChats)
        ids.push_back(chat.chatId);
    return nextFreeId(std::move(ids));
}

std::int64_t ChatStore::nextMessageId(std::size_t chatIndex) const {
    std::vector<std::int64_t> ids;
    if (chatIndex < allChats.size()) {
        for (const ChatMessage& message : allChats[chatIndex].messages)
            ids.push_back(message.messageId);
    }
    return nextFreeId(std::move(ids));
}

QStringList ChatStore::saveMessageImages(const std::vector<QByteArray>& jpegImages,
                                         std::int64_t chatId, std::int64_t messageId) {
    return saveImages(ImageKind::User, jpegImages, chatId, messageId);
}

QStringList ChatStore::saveGeneratedImages(const std::vector<QByteArray>& images,
                                           std::int64_t chatId, std::int64_t messageId) {
    return saveImages(ImageKind::Generated, images, chatId, messageId);
}

QStringList ChatStore::saveImages(ImageKind kind, const std::vector<QByteArray>& images,
                                  std::int64_t chatId, std::int64_t messageId) {
    const QString folder = chatImagesDirectory();
    const QString failure = kind == ImageKind::User
                                ? QStringLiteral("Error saving image: ")
                                : QStringLiteral("Error saving generated image: ");
    QStringList names;
    for (std::size_t position = 0; position < images.size(); ++position) {
        const QString name = imageFileName(kind, chatId, messageId, position, m_clock());
        QString error;
        if (AtomicFile::write(folder + QLatin1Char('/') + name, images[position], &error))
            names.append(name);
        else
            Console::log(failure + error);
    }
    return names;
}

QString ChatStore::imageFileName(ImageKind kind, std::int64_t chatId, std::int64_t messageId,
                                 std::size_t position, double secondsSince1970) {
    QString time = QString::number(secondsSince1970, 'f', QLocale::FloatingPointShortest);
    if (!time.contains(QLatin1Char('.')))
        time += QStringLiteral(".0");
    const bool user = kind == ImageKind::User;
    return QStringLiteral("chat_") + QString::number(chatId) + QStringLiteral("_msg_") +
           QString::number(messageId) + (user ? QStringLiteral("_img_") : QStringLiteral("_gen_")) +
           QString::number(position) + QLatin1Char('_') + time +
           (user ? QStringLiteral(".jpg") : QStringLiteral(".png"));
}

QString ChatStore::chatImagesDirectory() const {
    const QString folder = m_documentsDirectory + QStringLiteral("/ChatImages");
    QDir().mkpath(folder);
    return folder;
}

void ChatStore::deleteChatImages(std::size_t chatIndex) const {
    if (chatIndex >= allChats.size())
        return;
    const QString folder = chatImagesDirectory();
    for (const ChatMessage& message : allChats[chatIndex].messages) {
        removeFiles(folder, message.imageFileNames);
        removeFiles(folder, message.generatedImageFileNames);
    }
}

std::optional<QString> ChatStore::displayTitle(const Chat& chat) {
    if (chat.title && !chat.title->isEmpty())
        return chat.title;
    if (!chat.messages.empty())
        return chat.messages.front().request;
    return std::nullopt;
}

std::vector<Message> ChatStore::conversationMessages(const Chat& chat) {
    std::vector<Message> messages;
    messages.reserve(chat.messages.size() * 2 + 1);
    if (!chat.systemMessage.isEmpty())
        messages.push_back({QStringLiteral("system"), chat.systemMessage});
    for (const ChatMessage& message : chat.messages) {
        messages.push_back({QStringLiteral("user"), message.request});
        messages.push_back({QStringLiteral("assistant"), message.response});
    }
    return messages;
}

std::optional<std::size_t> ChatStore::chatIndexForFavorite(std::size_t favoriteIndex) const {
    if (favoriteIndex >= allFavorites.size())
        return std::nullopt;
    const std::int64_t chatId = allFavorites[favoriteIndex].originChatId;
    const auto chat =
        std::find_if(allChats.begin(), allChats.end(),
                     [chatId](const Chat& candidate) { return candidate.chatId == chatId; });
    if (chat == allChats.end())
        return std::nullopt;
    return static_cast<std::size_t>(chat - allChats.begin());
}

void ChatStore::setFavorite(std::size_t chatIndex, std::size_t messagePosition, bool on) {
    if (chatIndex >= allChats.size() || messagePosition >= allChats[chatIndex].messages.size())
        return;
    const Chat& chat = allChats[chatIndex];
    ChatMessage& message = allChats[chatIndex].messages[messagePosition];
    if (on) {
        allFavorites.push_back({message.request, message.response, chat.chatId, message.messageId});
    } else {
        std::erase_if(allFavorites, [&](const Favorite& favorite) {
            return favorite.originChatId == chat.chatId &&
                   favorite.originMessageId == message.messageId;
        });
    }
    message.isFavorite = on;
    saveFavorites();
    saveChats();
}
