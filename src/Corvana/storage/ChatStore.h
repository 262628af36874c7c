#pragma once

// The process-wide store of saved chats and favourites: the one owner of both
// arrays. Screens read them through const access and change them only through
// the operations below, each of which saves what must survive and announces
// the change. A chat is addressed by its chat id; its index in allChats()
// shifts when an earlier chat is removed. The picture files of chat messages
// live in the "ChatImages" folder of the documents directory.
// Main thread only.

#include "platform/DefaultsStore.h"
#include "shared/Conversation.h"
#include "storage/Chat.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

// The next free id over existing ids: 1 for none; max + 1 while max is below
// 999,999,999; above that the lowest hole above an existing id, and when there
// is no hole the lowest free id >= 1.
std::int64_t nextFreeId(std::vector<std::int64_t> ids);

class ChatStore : public QObject {
    Q_OBJECT

public:
    // Seconds since 1970, for new chats and picture file names.
    using Clock = std::function<double()>;
    static double systemTime();

    // What happened to a chat or a favourite.
    enum class Change { Added, Updated, Removed };
    Q_ENUM(Change)

    // The app's store on the standard defaults store and documents directory.
    static ChatStore& shared();

    ChatStore(DefaultsStore& defaults, QString documentsDirectory, Clock clock = &systemTime,
              QObject* parent = nullptr);

    const std::vector<Chat>& allChats() const { return m_chats; }
    const std::vector<Favorite>& allFavorites() const { return m_favorites; }
    // The chat with that id, or null.
    const Chat* chat(std::int64_t chatId) const;
    std::optional<std::size_t> chatIndex(std::int64_t chatId) const;

    // Start-up: read the stored arrays. A value that cannot be decoded is left
    // in place; before a later save replaces it, it is kept aside in a file.
    void loadChats();
    void loadFavorites();
    void saveChats();
    void saveFavorites();

    // A new empty chat with the next chat id, not yet in the store.
    Chat newChat() const;
    std::int64_t nextChatId() const;
    // 1 for a chat index out of range.
    std::int64_t nextMessageId(std::size_t chatIndex) const;

    // Chats ------------------------------------------------------------------

    // Appends a chat as it is (its id must be free); nothing is saved: a chat
    // is saved with its first answer. Returns the chat's id.
    std::int64_t appendChat(Chat chat);
    // Sends a question in a chat: a new message with the next message id, the
    // request, the pictures saved under that id and an empty response, whose
    // answer is now arriving; the chat's last update is now and its last used
    // model the given one. Saved at once, the question without an answer, so
    // that not even a crash loses it. The new message's id, or nothing for an
    // unknown chat.
    std::optional<std::int64_t> appendMessage(std::int64_t chatId, const QString& request,
                                              const std::vector<QByteArray>& jpegPictures,
                                              const QString& model);
    // The answer received so far to the chat's last message, in memory only.
    void setLastResponse(std::int64_t chatId, const QString& text);
    // The answer to the chat's last message is complete: its text, a fresh
    // message id, the response id, the answer's pictures (saved under the new
    // id), the title from the first exchange when the chat has none; saved.
    void completeLastMessage(std::int64_t chatId, const QString& text,
                             const std::optional<QString>& responseId,
                             const std::vector<QByteArray>& generatedImages);
    // The answer to the chat's last message failed: the question stays,
    // unanswered (what arrived of the answer is dropped); saved.
    void failLastMessage(std::int64_t chatId);
    // Asks again for the answer to the chat's last message when it has none:
    // the answer is arriving again and the chat's last update is now; nothing
    // is saved. False when there is nothing to retry.
    bool retryLastMessage(std::int64_t chatId);
    // Whether the answer to the chat's last message is still arriving. A save
    // meanwhile keeps that message unanswered.
    bool isAnswering(std::int64_t chatId) const;
    // A message whose answer failed or never came.
    static bool isUnanswered(const ChatMessage& message);
    // Drops the chat's messages from that position on, with their picture
    // files and the favourites starred from them, and saves both; what comes
    // before keeps its ids. Refused (false) for an unknown chat, a position
    // past the last message, or while an answer is arriving.
    bool dropMessages(std::int64_t chatId, std::size_t fromPosition);
    // Sets the title to the trimmed text and saves; an empty text is ignored.
    void renameChat(std::int64_t chatId, const QString& title);
    // Deletes the chat's picture files and the chat, and saves the chats. Its
    // favourites stay.
    void removeChat(std::int64_t chatId);
    // The same without saving: for a chat that was never saved as it is now.
    void discardChat(std::int64_t chatId);

    // Favourites -------------------------------------------------------------

    // Stars or unstars one message; nothing happens when either position is out of range.
    void setFavorite(std::size_t chatIndex, std::size_t messagePosition, bool on);
    // Removes one favourite and saves the favourites; the message keeps its star.
    void removeFavorite(std::size_t favoriteIndex);
    std::optional<std::size_t> chatIndexForFavorite(std::size_t favoriteIndex) const;

    // Pictures -----------------------------------------------------------------

    // Write pictures to the attachment folder; the names of those written, in order.
    QStringList saveMessageImages(const std::vector<QByteArray>& jpegImages, std::int64_t chatId,
                                  std::int64_t messageId);
    QStringList saveGeneratedImages(const std::vector<QByteArray>& images, std::int64_t chatId,
                                    std::int64_t messageId);
    // The attachment folder, created when missing.
    QString chatImagesDirectory() const;
    void deleteChatImages(std::size_t chatIndex) const;

    // A picture file name: "chat_<chat>_msg_<message>_<kind>_<position>_<time>.<suffix>",
    // time in seconds since 1970 as the shortest decimal that reads back the same.
    enum class ImageKind { User, Generated };
    static QString imageFileName(ImageKind kind, std::int64_t chatId, std::int64_t messageId,
                                 std::size_t position, double secondsSince1970);

    static std::optional<QString> displayTitle(const Chat& chat);
    // The role/content list sent to the backend: the system message when not
    // empty, then a user and an assistant entry for every message.
    static std::vector<Message> conversationMessages(const Chat& chat);

signals:
    // A chat was added, changed or removed; after a removal its id names nothing.
    void chatsChanged(ChatStore::Change change, std::int64_t chatId);
    // A favourite was added at, or removed from, that index.
    void favoritesChanged(ChatStore::Change change, std::size_t favoriteIndex);

private:
    Chat* mutableChat(std::int64_t chatId);
    // The chats as a save writes them: an answer still arriving is left out.
    std::vector<Chat> chatsToSave() const;
    void eraseChat(std::int64_t chatId);
    // Removes the favourites starred from the chat's messages that match;
    // the removed indexes, from the back, as they are announced.
    std::vector<std::size_t> eraseFavorites(std::int64_t chatId,
                                            const std::function<bool(std::int64_t)>& matches);
    void announceRemovedFavorites(const std::vector<std::size_t>& removed);
    QStringList saveImages(ImageKind kind, const std::vector<QByteArray>& images,
                           std::int64_t chatId, std::int64_t messageId);
    // Takes the chats' snapshot and hands it to the defaults store.
    void storeChats(DefaultsStore::Save save);
    void store(const QString& key, DefaultsStore::DataEncoder encoder, bool& keepAsideFirst,
               DefaultsStore::Save save);

    DefaultsStore& m_defaults;
    QString m_documentsDirectory;
    Clock m_clock;
    std::vector<Chat> m_chats;
    std::vector<Favorite> m_favorites;
    // The chats whose last answer is arriving.
    std::set<std::int64_t> m_answering;
    // Set when the stored value could not be decoded at start-up.
    bool m_unreadableChats = false;
    bool m_unreadableFavorites = false;
};
