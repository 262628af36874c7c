/*
 * Keeps the chats and favourites in memory, writes them as encoded arrays to the defaults store
 * under two keys, and puts their pictures as files into one folder. Most changes edit the vectors
 * first, then save, then emit a signal, so listeners see the finished state. A chat is in
 * m_answering from appendMessage or retryLastMessage until completeLastMessage or failLastMessage,
 * and saves made meanwhile leave its last response empty. Stored data that cannot be decoded sets
 * a flag, which makes the next save put that data aside before writing.
 */
#include "storage/ChatStore.h"

#include "AppLogging.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"
#include "storage/ChatTitle.h"
#include "storage/StoredFileName.h"
#include "storage/UnreadableStoredValue.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {
const QString chatsKey = QStringLiteral("allSavedChats");
const QString favoritesKey = QStringLiteral("allSavedFavorites");
constexpr std::int64_t sequentialIdLimit = 999'999'999;

template <typename Record>
std::optional<std::vector<Record>> decodeStored(const PlistValue& stored) {
    // A stored value that is not data and data that does not decode both give nothing, so callers
    // treat them alike as unreadable.
    const QByteArray* bytes = stored.data();
    return bytes ? PlistRecords::decodeArray<Record>(*bytes) : std::nullopt;
}

// Encodes the records when the defaults store is written; they are shared, never copied again.
template <typename Record> DefaultsStore::DataEncoder encoderOf(std::vector<Record> records) {
    // The encoder owns a constant snapshot, so chats edited after the save cannot alter what is
    // being encoded.
    return [records = std::make_shared<const std::vector<Record>>(std::move(records))] {
        return PlistRecords::encodeArray(*records);
    };
}

// The lowest id >= 1 that is not among the sorted ids.
std::int64_t lowestFreeId(const std::vector<std::int64_t>& sortedIds) {
    std::int64_t candidate = 1;
    // Ids below the candidate, such as repeats, zero or negative ones, are passed over: 1, 2, 2, 4
    // moves the candidate to 3 and stops at 4.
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
        // The names come from stored data, so each one is turned into a path by StoredFileName,
        // and a name it gives no path for is skipped. A file that is already gone is no error.
        if (const std::optional<QString> path = StoredFileName::pathInFolder(folder, name))
            QFile::remove(*path);
    }
}
} // namespace

// Normally one more than the greatest id: 1, 2, 5 gives 6. Once the greatest id reaches
// sequentialIdLimit, the first gap is used instead: 3 and 1000000000 give 4. The list is taken by
// value because it is sorted here.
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
    // Without a gap the search starts again from 1: a single id 999999999 gives 1.
    return hole != ids.end() ? *hole + 1 : lowestFreeId(ids);
}

// Seconds since 1970 with their fraction, the unit that newChat and imageFileName expect from the
// clock.
double ChatStore::systemTime() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ChatStore& ChatStore::shared() {
    static ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
    return store;
}

// Nothing is read here; the stored data comes in with loadChats and loadFavorites.
ChatStore::ChatStore(DefaultsStore& defaults, QString documentsDirectory, Clock clock,
                     QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_documentsDirectory(std::move(documentsDirectory))
    , m_clock(std::move(clock)) {}

void ChatStore::loadChats() {
    std::vector<Chat> chats;
    if (const PlistValue* stored = m_defaults.object(chatsKey)) {
        std::optional<std::vector<Chat>> decoded = decodeStored<Chat>(*stored);
        if (!decoded) {
            // Left in place for the user; kept aside before a later save replaces it.
            qCInfo(lcStorage).noquote() << QStringLiteral("Error when loading chats");
            // Memory starts without chats, while the flag makes store() keep the unreadable value
            // aside before anything overwrites it.
            m_chats.clear();
            m_unreadableChats = true;
            return;
        }
        chats = std::move(*decoded);
    }
    // A chat that never got a message is dropped here, since appendChat accepts chats that are
    // still empty.
    const std::size_t erased =
        std::erase_if(chats, [](const Chat& chat) { return chat.messages.empty(); });
    m_chats = std::move(chats);
    // Unchanged chats need no write; the stored bytes need not stay in memory either.
    if (erased > 0)
        saveChats();
    else if (m_defaults.object(chatsKey))
        storeChats(DefaultsStore::Save::AlreadyStored);
}

// When nothing is stored or it cannot be decoded, the favourites in memory stay as they are.
void ChatStore::loadFavorites() {
    const PlistValue* stored = m_defaults.object(favoritesKey);
    if (!stored)
        return;
    std::optional<std::vector<Favorite>> decoded = decodeStored<Favorite>(*stored);
    if (!decoded) {
        qCInfo(lcStorage).noquote() << QStringLiteral("Error when loading chats");
        m_unreadableFavorites = true;
        return;
    }
    m_favorites = std::move(*decoded);
}

void ChatStore::saveChats() {
    storeChats(DefaultsStore::Save::Now);
}

// The snapshot shares every text with the chats in memory; the defaults
// store's writer thread encodes it.
void ChatStore::storeChats(DefaultsStore::Save save) {
    store(chatsKey, encoderOf(chatsToSave()), m_unreadableChats, save);
}

// Works on a copy, so the partial answer stays visible in memory. If the program ends in the
// middle of an answer, the next load finds the request with an empty response, which isUnanswered
// recognises and retryLastMessage can take up, rather than a cut-off text that looks complete.
std::vector<Chat> ChatStore::chatsToSave() const {
    std::vector<Chat> chats = m_chats;
    for (Chat& chat : chats) {
        if (m_answering.contains(chat.chatId) && !chat.messages.empty())
            chat.messages.back().response.clear();
    }
    return chats;
}

void ChatStore::saveFavorites() {
    store(favoritesKey, encoderOf(m_favorites), m_unreadableFavorites, DefaultsStore::Save::Now);
}

void ChatStore::store(const QString& key, DefaultsStore::DataEncoder encoder, bool& keepAsideFirst,
                      DefaultsStore::Save save) {
    if (keepAsideFirst) {
        // If the old value cannot be kept aside, nothing is written and the flag stays set, so the
        // next save tries again. The change lives only in memory until then.
        if (!UnreadableStoredValue::keepAside(m_defaults, key, QStringLiteral("plist")))
            return;
        keepAsideFirst = false;
    }
    m_defaults.setEncodedData(key, std::move(encoder), save);
}

// Only builds the chat; appendChat adds it. Two calls without an append between them give the same
// id, because the id is derived from the chats in m_chats.
Chat ChatStore::newChat() const {
    // The clock gives seconds and QDateTime takes whole milliseconds: 12.3456 becomes 12346.
    const auto milliseconds = static_cast<qint64>(std::llround(m_clock() * 1000.0));
    return Chat{nextChatId(), defaultSystemMessage.toString(),
                {},           QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc()),
                std::nullopt, std::nullopt};
}

std::int64_t ChatStore::nextChatId() const {
    std::vector<std::int64_t> ids;
    ids.reserve(m_chats.size());
    for (const Chat& chat : m_chats)
        ids.push_back(chat.chatId);
    return nextFreeId(std::move(ids));
}

std::int64_t ChatStore::nextMessageId(std::size_t chatIndex) const {
    std::vector<std::int64_t> ids;
    // An index out of range leaves the list empty, which gives id 1.
    if (chatIndex < m_chats.size()) {
        for (const ChatMessage& message : m_chats[chatIndex].messages)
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

// A picture that cannot be written is logged and left out of the names, so the message still goes
// on without it. The position in a file name is the place in the input: if the second of three
// fails, the names carry positions 0 and 2.
QStringList ChatStore::saveImages(ImageKind kind, const std::vector<QByteArray>& images,
                                  std::int64_t chatId, std::int64_t messageId) {
    const QString folder = chatImagesDirectory();
    const QString failure = kind == ImageKind::User
                                ? QStringLiteral("Error saving image: ")
                                : QStringLiteral("Error saving generated image: ");
    QStringList names;
    for (std::size_t position = 0; position < images.size(); ++position) {
        const QString name = imageFileName(kind, chatId, messageId, position, m_clock());
        if (const Result<void> written =
                AtomicFile::write(folder + QLatin1Char('/') + name, images[position]))
            names.append(name);
        else
            qCInfo(lcStorage).noquote() << failure + written.error();
    }
    return names;
}

// Chat 3, message 2, position 0 at 1700000000 seconds gives "chat_3_msg_2_img_0_1700000000.0.jpg".
// Ids can be used again once the highest one is removed, and the time then keeps the new name
// apart from the old one.
QString ChatStore::imageFileName(ImageKind kind, std::int64_t chatId, std::int64_t messageId,
                                 std::size_t position, double secondsSince1970) {
    QString time = QString::number(secondsSince1970, 'f', QLocale::FloatingPointShortest);
    // The shortest form drops the fraction of a whole number, so ".0" is put back to keep the
    // names in one pattern.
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
    // Runs on every call, so the folder is there again even if it was deleted while the program
    // ran; an existing folder is left alone.
    QDir().mkpath(folder);
    return folder;
}

// The file names are known only from the messages, so this has to run before the chat is erased.
void ChatStore::deleteChatImages(std::size_t chatIndex) const {
    if (chatIndex >= m_chats.size())
        return;
    const QString folder = chatImagesDirectory();
    for (const ChatMessage& message : m_chats[chatIndex].messages) {
        removeFiles(folder, message.imageFileNames);
        removeFiles(folder, message.generatedImageFileNames);
    }
}

// An empty title counts as none, and the first request stands in for it. Nothing is returned only
// for a chat with neither title nor messages.
std::optional<QString> ChatStore::displayTitle(const Chat& chat) {
    if (chat.title && !chat.title->isEmpty())
        return chat.title;
    if (!chat.messages.empty())
        return chat.messages.front().request;
    return std::nullopt;
}

std::vector<Message> ChatStore::conversationMessages(const Chat& chat) {
    std::vector<Message> messages;
    // Room for a user and an assistant entry per message plus the system entry: three messages
    // need up to 7.
    messages.reserve(chat.messages.size() * 2 + 1);
    if (!chat.systemMessage.isEmpty())
        messages.push_back({QStringLiteral("system"), chat.systemMessage});
    for (const ChatMessage& message : chat.messages) {
        messages.push_back({QStringLiteral("user"), message.request});
        messages.push_back({QStringLiteral("assistant"), message.response});
    }
    return messages;
}

// Gives nothing for an index out of range and also when the chat the favourite was copied from is
// gone.
std::optional<std::size_t> ChatStore::chatIndexForFavorite(std::size_t favoriteIndex) const {
    if (favoriteIndex >= m_favorites.size())
        return std::nullopt;
    return chatIndex(m_favorites[favoriteIndex].originChatId);
}

// The flag on the message and the separate favourite copy change together. Both lists are saved
// before the first signal, so a listener that reads the store finds them in agreement.
void ChatStore::setFavorite(std::size_t chatIndex, std::size_t messagePosition, bool on) {
    if (chatIndex >= m_chats.size() || messagePosition >= m_chats[chatIndex].messages.size())
        return;
    const Chat& chat = m_chats[chatIndex];
    ChatMessage& message = m_chats[chatIndex].messages[messagePosition];
    std::vector<std::size_t> removed;
    if (on) {
        m_favorites.push_back({message.request, message.response, chat.chatId, message.messageId});
    } else {
        // Message ids are unique only within a chat, so a favourite is matched by chat id and
        // message id together.
        removed = eraseFavorites(chat.chatId,
                                 [&message](std::int64_t id) { return id == message.messageId; });
    }
    message.isFavorite = on;
    saveFavorites();
    saveChats();
    if (on)
        emit favoritesChanged(Change::Added, m_favorites.size() - 1);
    announceRemovedFavorites(removed);
    emit chatsChanged(Change::Updated, chat.chatId);
}

// Returns the erased indexes from highest to lowest: removing 1 and 3 of five gives 3, 1, and a
// list that drops row 3 first still finds the other at row 1. It neither saves nor signals; the
// caller does both.
std::vector<std::size_t>
ChatStore::eraseFavorites(std::int64_t chatId, const std::function<bool(std::int64_t)>& matches) {
    std::vector<std::size_t> removed;
    // From the back, so that each announced index is right when it is read.
    for (std::size_t index = m_favorites.size(); index-- > 0;) {
        const Favorite& favorite = m_favorites[index];
        if (favorite.originChatId == chatId && matches(favorite.originMessageId)) {
            m_favorites.erase(m_favorites.begin() + static_cast<std::ptrdiff_t>(index));
            removed.push_back(index);
        }
    }
    return removed;
}

void ChatStore::announceRemovedFavorites(const std::vector<std::size_t>& removed) {
    // All the favourites are already gone from m_favorites when the first signal goes out, so an
    // index describes the listener's own list, not the store's.
    for (const std::size_t index : removed)
        emit favoritesChanged(Change::Removed, index);
}

void ChatStore::removeFavorite(std::size_t favoriteIndex) {
    if (favoriteIndex >= m_favorites.size())
        return;
    m_favorites.erase(m_favorites.begin() + static_cast<std::ptrdiff_t>(favoriteIndex));
    saveFavorites();
    emit favoritesChanged(Change::Removed, favoriteIndex);
}

// Chats --------------------------------------------------------------------------

const Chat* ChatStore::chat(std::int64_t chatId) const {
    // The pointer leads into m_chats, so adding or removing a chat can invalidate it. Keep the id
    // and look the chat up again.
    const std::optional<std::size_t> index = chatIndex(chatId);
    return index ? &m_chats[*index] : nullptr;
}

Chat* ChatStore::mutableChat(std::int64_t chatId) {
    const std::optional<std::size_t> index = chatIndex(chatId);
    return index ? &m_chats[*index] : nullptr;
}

std::optional<std::size_t> ChatStore::chatIndex(std::int64_t chatId) const {
    const auto found = std::find_if(m_chats.begin(), m_chats.end(),
                                    [chatId](const Chat& chat) { return chat.chatId == chatId; });
    if (found == m_chats.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - m_chats.begin());
}

// Does not save: a chat without messages would be dropped at the next load anyway, and
// appendMessage saves once there is something to keep.
std::int64_t ChatStore::appendChat(Chat chat) {
    const std::int64_t chatId = chat.chatId;
    m_chats.push_back(std::move(chat));
    emit chatsChanged(Change::Added, chatId);
    return chatId;
}

std::optional<std::int64_t> ChatStore::appendMessage(std::int64_t chatId, const QString& request,
                                                     const std::vector<QByteArray>& jpegPictures,
                                                     const QString& model) {
    const std::optional<std::size_t> index = chatIndex(chatId);
    if (!index)
        return std::nullopt;
    ChatMessage message;
    // The id is needed before the message is added, because the names of its picture files contain
    // it.
    message.messageId = nextMessageId(*index);
    message.request = request;
    // Without pictures the field stays unset, so no key is stored for it.
    if (!jpegPictures.empty())
        message.imageFileNames = saveMessageImages(jpegPictures, chatId, message.messageId);
    Chat& chat = m_chats[*index];
    chat.messages.push_back(message);
    chat.lastUpdated = QDateTime::currentDateTimeUtc();
    chat.lastUsedModel = model;
    // Marked before the save and the signal, so that listeners asking isAnswering already get
    // true.
    m_answering.insert(chatId);
    saveChats();
    emit chatsChanged(Change::Updated, chatId);
    return message.messageId;
}

// The text replaces the previous one, so callers pass the whole answer so far and not just the new
// piece. Nothing is saved here, which keeps a growing answer from rewriting all chats at each
// step.
void ChatStore::setLastResponse(std::int64_t chatId, const QString& text) {
    Chat* chat = mutableChat(chatId);
    if (!chat || chat->messages.empty())
        return;
    chat->messages.back().response = text;
    emit chatsChanged(Change::Updated, chatId);
}

void ChatStore::completeLastMessage(std::int64_t chatId, const QString& text,
                                    const std::optional<QString>& responseId,
                                    const std::vector<QByteArray>& generatedImages) {
    const std::optional<std::size_t> index = chatIndex(chatId);
    if (!index || m_chats[*index].messages.empty())
        return;
    // The message gets a new id, and its present one counts as taken: a first message added as 1
    // becomes 2, and the next request gets 3. The id returned by appendMessage is therefore out of
    // date from here on. Its attached pictures keep the old id in their file names, which does no
    // harm because they are found by the stored names.
    const std::int64_t messageId = nextMessageId(*index);
    Chat& chat = m_chats[*index];
    ChatMessage& message = chat.messages.back();
    message.response = text;
    message.messageId = messageId;
    if (responseId)
        message.openaiResponseId = *responseId;
    if (!generatedImages.empty())
        message.generatedImageFileNames = saveGeneratedImages(generatedImages, chatId, messageId);
    // Only the first exchange names a chat, and a title the user gave while the answer was
    // arriving is kept.
    if (chat.messages.size() == 1 && chat.title.value_or(QString()).trimmed().isEmpty())
        chat.title = titleFromFirstExchange(message.request, message.response);
    // Has to come before the save, since chatsToSave would otherwise still write this response as
    // empty.
    m_answering.erase(chatId);
    saveChats();
    emit chatsChanged(Change::Updated, chatId);
}

// Throws away the partial text so that the message counts as unanswered and can be retried. The
// request and its pictures stay.
void ChatStore::failLastMessage(std::int64_t chatId) {
    Chat* chat = mutableChat(chatId);
    if (!chat || chat->messages.empty())
        return;
    chat->messages.back().response.clear();
    m_answering.erase(chatId);
    saveChats();
    emit chatsChanged(Change::Updated, chatId);
}

bool ChatStore::retryLastMessage(std::int64_t chatId) {
    Chat* chat = mutableChat(chatId);
    // Only a last message without any answer qualifies, and not while one is on its way, so a
    // second call in a row returns false.
    if (!chat || chat->messages.empty() || isAnswering(chatId) ||
        !isUnanswered(chat->messages.back()))
        return false;
    // The new time stays in memory until the next save; no write is started here.
    chat->lastUpdated = QDateTime::currentDateTimeUtc();
    m_answering.insert(chatId);
    emit chatsChanged(Change::Updated, chatId);
    return true;
}

bool ChatStore::isAnswering(std::int64_t chatId) const {
    return m_answering.contains(chatId);
}

// An answer may consist of generated pictures alone, so an empty text is not enough to call a
// message unanswered.
bool ChatStore::isUnanswered(const ChatMessage& message) {
    return message.response.isEmpty() &&
           message.generatedImageFileNames.value_or(QStringList()).isEmpty();
}

bool ChatStore::dropMessages(std::int64_t chatId, std::size_t fromPosition) {
    Chat* chat = mutableChat(chatId);
    // Refused while an answer is arriving, because setLastResponse and completeLastMessage write
    // to whatever message is last and would then overwrite an earlier one.
    if (!chat || fromPosition >= chat->messages.size() || isAnswering(chatId))
        return false;
    const auto first = chat->messages.begin() + static_cast<std::ptrdiff_t>(fromPosition);
    std::set<std::int64_t> droppedIds;
    const QString folder = chatImagesDirectory();
    // Ids and file names are collected before the erase, which destroys the messages holding them.
    for (auto message = first; message != chat->messages.end(); ++message) {
        droppedIds.insert(message->messageId);
        removeFiles(folder, message->imageFileNames);
        removeFiles(folder, message->generatedImageFileNames);
    }
    chat->messages.erase(first, chat->messages.end());
    // A favourite names its message by id: one still carried by a kept
    // message (stored data may repeat ids) stays.
    for (const ChatMessage& kept : chat->messages)
        droppedIds.erase(kept.messageId);
    // With message ids 2, 3, 3 and a drop from position 2, the set held 3 until the kept message
    // took it out, so no favourite is removed.
    const std::vector<std::size_t> removed =
        eraseFavorites(chatId, [&droppedIds](std::int64_t id) { return droppedIds.contains(id); });
    if (!removed.empty())
        saveFavorites();
    saveChats();
    announceRemovedFavorites(removed);
    emit chatsChanged(Change::Updated, chatId);
    return true;
}

void ChatStore::renameChat(std::int64_t chatId, const QString& title) {
    Chat* chat = mutableChat(chatId);
    const QString trimmed = title.trimmed();
    // A blank title is ignored, so renaming cannot take a title away.
    if (!chat || trimmed.isEmpty())
        return;
    chat->title = trimmed;
    saveChats();
    emit chatsChanged(Change::Updated, chatId);
}

// Favourites copied from the chat remain; chatIndexForFavorite then finds no chat for them.
void ChatStore::removeChat(std::int64_t chatId) {
    if (!chatIndex(chatId))
        return;
    eraseChat(chatId);
    saveChats();
    emit chatsChanged(Change::Removed, chatId);
}

// Like removeChat but without a save, so a chat that was stored before stays in the stored data
// until some other change saves.
void ChatStore::discardChat(std::int64_t chatId) {
    if (!chatIndex(chatId))
        return;
    eraseChat(chatId);
    emit chatsChanged(Change::Removed, chatId);
}

// The chat must exist, since the index is used unchecked; both callers test that first.
void ChatStore::eraseChat(std::int64_t chatId) {
    // The id may be given out again: after chat 5, the highest, is removed, the next new chat is 5
    // and must not start out as answering.
    m_answering.erase(chatId);
    const std::size_t index = *chatIndex(chatId);
    deleteChatImages(index);
    m_chats.erase(m_chats.begin() + static_cast<std::ptrdiff_t>(index));
}
