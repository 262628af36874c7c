#pragma once

// The process-wide store of saved chats and favourites: two arrays in memory,
// addressed by position, loaded once at start-up from the defaults store and
// written back after every change that must survive; and the picture files of
// chat messages in the "ChatImages" folder of the documents directory.
// Main thread only.

#include "shared/Conversation.h"
#include "storage/Chat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class DefaultsStore;

// The next free id over existing ids: 1 for none; max + 1 while max is below
// 999,999,999; above that the lowest hole above an existing id, and when there
// is no hole the lowest free id >= 1.
std::int64_t nextFreeId(std::vector<std::int64_t> ids);

class ChatStore {
public:
    // Seconds since 1970, for new chats and picture file names.
    using Clock = std::function<double()>;
    static double systemTime();

    // The app's store on the standard defaults store and documents directory.
    static ChatStore& shared();

    ChatStore(DefaultsStore& defaults, QString documentsDirectory, Clock clock = &systemTime);

    // Start-up: read the stored arrays. A value that cannot be decoded is left
    // in place; before a later save replaces it, it is kept aside in a file.
    void loadChats();
    void loadFavorites();
    void saveChats();
    void saveFavorites();

    // A new empty chat with the next chat id; the caller appends it.
    Chat newChat() const;
    std::int64_t nextChatId() const;
    // 1 for a chat index out of range.
    std::int64_t nextMessageId(std::size_t chatIndex) const;

    // Write pictures to the attachment folder; the names of those written, in order.
    QStringList saveMessageImages(const std::vector<QByteArray>& jpegImages, std::int64_t chatId,
                                  std::int64_t messageId);
    QStringList saveGeneratedImages(const std::vector<QByteArray>& images, std::int64_t chatId,
                                    std::int64_t messageId);
    // The attachment folder, created when missing.
    QString chatImagesDirectory() const;
    void deleteChatImages(std::size_t chatIndex) const;

    static std::optional<QString> displayTitle(const Chat& chat);
    // The role/content list sent to the backend: the system message when not
    // empty, then a user and an assistant entry for every message.
    static std::vector<Message> conversationMessages(const Chat& chat);
    std::optional<std::size_t> chatIndexForFavorite(std::size_t favoriteIndex) const;
    // Stars or unstars one message; nothing happens when either position is out of range.
    void setFavorite(std::size_t chatIndex, std::size_t messagePosition, bool on);

    // A picture file name: "chat_<chat>_msg_<message>_<kind>_<position>_<time>.<suffix>",
    // time in seconds since 1970 as the shortest decimal that reads back the same.
    enum class ImageKind { User, Generated };
    static QString imageFileName(ImageKind kind, std::int64_t chatId, std::int64_t messageId,
                                 std::size_t position, double secondsSince1970);

    std::vector<Chat> allChats;
    std::vector<Favorite> allFavorites;

private:
    QStringList saveImages(ImageKind kind, const std::vector<QByteArray>& images,
                           std::int64_t chatId, std::int64_t messageId);
    void store(const QString& key, const std::optional<QByteArray>& bytes, bool& keepAsideFirst);

    DefaultsStore& m_defaults;
    QString m_documentsDirectory;
    Clock m_clock;
    // Set when the stored value could not be decoded at start-up.
    bool m_unreadableChats = false;
    bool m_unreadableFavorites = false;
};
