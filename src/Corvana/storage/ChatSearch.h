#pragma once

// ChatSearch: finds a text in every chat's title, questions and answers, as
// the user reads them: an answer is searched in its displayed words (formulas
// as symbols, no Markdown markers), and matching ignores case and accents
// ("cafe" finds "Café", "α" finds "$\alpha$").
//
// The index keeps, per chat, one folded copy of all its texts. It is built by
// prepare() on a worker thread, from a copy of the chats (or by the first
// search, when nothing prepared it), and follows ChatStore::chatsChanged: a
// chat that was added or changed, even while the worker folds, is folded
// again at the next search, alone; a removed chat leaves the index at once.
// So an answer that is arriving costs nothing per chunk.
// Main thread only, like the store; only the folding of the copy runs elsewhere.

#include <QObject>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class ChatStore;
struct Chat;

class ChatSearch : public QObject {
    Q_OBJECT

public:
    enum class Field { Title, Question, Answer };

    // One match: the first in one field of one message (or of the title).
    struct Result {
        std::int64_t chatId = 0;
        // None for a match in the title.
        std::optional<std::int64_t> messageId;
        Field field = Field::Question;
        // The displayed line around the match, trimmed, cut to about
        // lineLength characters with "…" where it was cut.
        QString line;
        // Where the match lies within line.
        qsizetype matchStart = 0;
        qsizetype matchLength = 0;

        bool operator==(const Result&) const = default;
    };

    static constexpr std::size_t maximumResults = 200;
    static constexpr qsizetype lineLength = 120;

    explicit ChatSearch(const ChatStore& store, QObject* parent = nullptr);

    // Starts building the index on a worker thread; a search before it is
    // done waits for the rest. Does nothing once started.
    void prepare();

    // Chats newest first (by last update), in each the title, then every
    // message's question and answer in order; at most `limit` results. A
    // query that is empty once trimmed finds nothing.
    std::vector<Result> search(const QString& query, std::size_t limit = maximumResults);

    // The folded form that matching compares: every character decomposed
    // (NFD), its non-spacing marks dropped, then case-folded.
    static QString fold(QStringView text);
    // An answer as its bubble shows it, which is what is searched.
    static QString displayedAnswer(const QString& response);

    // About how many bytes the index holds (after a search has built it).
    std::size_t memoryEstimate() const;

private:
    // One searched text of a chat: where its folded copy starts in the
    // chat's folded text, and the text as shown.
    struct Entry {
        qsizetype foldedStart = 0;
        std::optional<std::int64_t> messageId;
        Field field = Field::Question;
        QString shown;
    };
    // All texts of one chat folded into one string, separated by a
    // character no folded query holds, so that one scan covers the chat.
    struct ChatEntries {
        QString folded;
        std::vector<Entry> entries;
    };

    using Index = std::unordered_map<std::int64_t, ChatEntries>;

    static ChatEntries indexChat(const Chat& chat);
    static Index indexChats(const std::vector<Chat>& chats);
    void refreshStaleChats();
    std::vector<const Chat*> chatsNewestFirst() const;
    static Result resultAt(std::int64_t chatId, const ChatEntries& chat, std::size_t entry,
                           qsizetype foldedPosition, qsizetype foldedLength);

    const ChatStore& m_store;
    Index m_chats;
    // The index being built by prepare(), until a search takes it.
    std::future<Index> m_building;
    // Chats to fold again before the next search.
    std::set<std::int64_t> m_stale;
    bool m_built = false;
};
