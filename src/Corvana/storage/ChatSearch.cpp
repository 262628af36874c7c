#include "storage/ChatSearch.h"

#include "rendering/UtilityFunctions.h"
#include "storage/ChatStore.h"

#include <QChar>
#include <QThreadPool>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Ends every text in a chat's folded string; a query holding it finds nothing.
constexpr QChar separator = QChar(u'\0');
const QString ellipsis = QStringLiteral("…");

qint64 sortTime(const Chat& chat) {
    return chat.lastUpdated ? chat.lastUpdated->toMSecsSinceEpoch()
                            : std::numeric_limits<qint64>::min();
}

char32_t codePointAt(QStringView text, qsizetype& index) {
    const QChar unit = text[index++];
    if (unit.isHighSurrogate() && index < text.size() && text[index].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[index++]);
    return unit.unicode();
}

char16_t asciiLower(char16_t ascii) {
    return ascii >= u'A' && ascii <= u'Z' ? ascii + (u'a' - u'A') : ascii;
}

// Folds one code point beyond ASCII onto `out`. It is decomposed alone, so
// that a line folds to exactly the same units inside its text as on its own.
// Qt's case folding is the simple one-to-one mapping: "ß" stays "ß" (not
// "ss") and "ẞ" folds to "ß", so "straße" is not found by "strasse".
void foldCodePoint(char32_t codePoint, QString& out) {
    const QString decomposed =
        QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_D);
    QString kept;
    for (qsizetype i = 0; i < decomposed.size();) {
        const qsizetype start = i;
        if (QChar::category(codePointAt(decomposed, i)) != QChar::Mark_NonSpacing)
            kept.append(QStringView(decomposed).sliced(start, i - start));
    }
    out.append(kept.toCaseFolded());
}

// The folded text; with `origins`, for every folded unit the index in `text`
// of the character it comes from, and text.size() after the last. Runs of
// ASCII, nearly all of most texts, are lower-cased in one step.
QString foldWithOrigins(QStringView text, std::vector<qsizetype>* origins) {
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && text[end].unicode() < 0x80)
            ++end;
        if (end > i) {
            const qsizetype at = folded.size();
            folded.resize(at + end - i);
            QChar* out = folded.data() + at;
            for (qsizetype k = i; k < end; ++k) {
                *out++ = QChar(asciiLower(text[k].unicode()));
                if (origins)
                    origins->push_back(k);
            }
            i = end;
            continue;
        }
        const qsizetype start = i;
        const qsizetype before = folded.size();
        foldCodePoint(codePointAt(text, i), folded);
        if (origins)
            origins->insert(origins->end(), static_cast<std::size_t>(folded.size() - before),
                            start);
    }
    if (origins)
        origins->push_back(text.size());
    return folded;
}

// The line-th line of a text (lines end at "\n").
QStringView lineOf(QStringView text, qsizetype line) {
    qsizetype start = 0;
    for (; line > 0; --line)
        start = text.indexOf(u'\n', start) + 1;
    const qsizetype end = text.indexOf(u'\n', start);
    return text.sliced(start, (end < 0 ? text.size() : end) - start);
}

qsizetype leadingSpaces(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && text[count].isSpace())
        ++count;
    return count;
}

// Cuts the line to about lineLength units around the match, never inside a
// surrogate pair, marking each cut with "…".
ChatSearch::Result elided(ChatSearch::Result result) {
    const QString& line = result.line;
    if (line.size() <= ChatSearch::lineLength)
        return result;
    const qsizetype context =
        std::max<qsizetype>(0, (ChatSearch::lineLength - result.matchLength) / 2);
    qsizetype from = std::max<qsizetype>(0, result.matchStart - context);
    qsizetype to = std::min(line.size(), from + ChatSearch::lineLength);
    from = std::max<qsizetype>(0, std::min(from, to - ChatSearch::lineLength));
    if (from > 0 && line[from].isLowSurrogate())
        --from;
    if (to < line.size() && line[to].isLowSurrogate())
        ++to;
    const QString prefix = from > 0 ? ellipsis : QString();
    result.matchLength = std::min(result.matchStart + result.matchLength, to) - result.matchStart;
    result.matchStart = result.matchStart - from + prefix.size();
    result.line = prefix + line.sliced(from, to - from) + (to < line.size() ? ellipsis : QString());
    return result;
}

} // namespace

ChatSearch::ChatSearch(const ChatStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store) {
    connect(&store, &ChatStore::chatsChanged, this,
            [this](ChatStore::Change change, std::int64_t chatId) {
                if (!m_built && !m_building.valid())
                    return;
                if (change == ChatStore::Change::Removed)
                    m_chats.erase(chatId);
                m_stale.insert(chatId);
            });
}

QString ChatSearch::fold(QStringView text) {
    return foldWithOrigins(text, nullptr);
}

// What the bubble shows of an answer: formulas as symbols, links as their
// labels, no bold or heading markers. (The formula clean-up alone would keep
// "**" and "#", which the reader never sees.)
QString ChatSearch::displayedAnswer(const QString& response) {
    return UtilityFunctions::plainTextForSpeech(response);
}

ChatSearch::ChatEntries ChatSearch::indexChat(const Chat& chat) {
    ChatEntries indexed;
    const auto add = [&indexed](std::optional<std::int64_t> messageId, Field field, QString shown) {
        if (shown.isEmpty())
            return;
        indexed.entries.push_back({indexed.folded.size(), messageId, field, shown});
        indexed.folded += fold(shown);
        indexed.folded += separator;
    };
    if (chat.title)
        add(std::nullopt, Field::Title, *chat.title);
    for (const ChatMessage& message : chat.messages) {
        add(message.messageId, Field::Question, message.request);
        if (!message.response.isEmpty())
            add(message.messageId, Field::Answer, displayedAnswer(message.response));
    }
    indexed.folded.squeeze();
    return indexed;
}

ChatSearch::Index ChatSearch::indexChats(const std::vector<Chat>& chats) {
    Index index;
    for (const Chat& chat : chats)
        index[chat.chatId] = indexChat(chat);
    return index;
}

// The worker folds its own copy of the chats (their texts are shared, never
// changed in place), so the store goes on changing meanwhile.
void ChatSearch::prepare() {
    if (m_built || m_building.valid())
        return;
    auto task = std::make_shared<std::packaged_task<Index()>>(
        [chats = m_store.allChats()] { return indexChats(chats); });
    m_building = task->get_future();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

void ChatSearch::refreshStaleChats() {
    if (!m_built) {
        m_chats = m_building.valid() ? m_building.get() : indexChats(m_store.allChats());
        m_built = true;
    }
    for (const std::int64_t chatId : m_stale) {
        if (const Chat* chat = m_store.chat(chatId))
            m_chats[chatId] = indexChat(*chat);
        else
            m_chats.erase(chatId);
    }
    m_stale.clear();
}

// The chat list's order: later last update first (none counts as the
// earliest), then the greater chat id.
std::vector<const Chat*> ChatSearch::chatsNewestFirst() const {
    std::vector<const Chat*> chats;
    chats.reserve(m_store.allChats().size());
    for (const Chat& chat : m_store.allChats())
        chats.push_back(&chat);
    std::sort(chats.begin(), chats.end(), [](const Chat* a, const Chat* b) {
        const qint64 timeA = sortTime(*a);
        const qint64 timeB = sortTime(*b);
        return timeA != timeB ? timeA > timeB : a->chatId > b->chatId;
    });
    return chats;
}

std::vector<ChatSearch::Result> ChatSearch::search(const QString& query, std::size_t limit) {
    refreshStaleChats();
    const QString folded = fold(query.trimmed());
    std::vector<Result> results;
    if (folded.isEmpty() || folded.contains(separator))
        return results;
    for (const Chat* chat : chatsNewestFirst()) {
        const auto indexed = m_chats.find(chat->chatId);
        if (indexed == m_chats.end())
            continue;
        const ChatEntries& entries = indexed->second;
        qsizetype from = 0;
        qsizetype position = 0;
        while (results.size() < limit && (position = entries.folded.indexOf(folded, from)) >= 0) {
            const auto next = std::upper_bound(
                entries.entries.begin(), entries.entries.end(), position,
                [](qsizetype at, const Entry& entry) { return at < entry.foldedStart; });
            const auto entry = static_cast<std::size_t>(next - entries.entries.begin() - 1);
            results.push_back(resultAt(chat->chatId, entries, entry, position, folded.size()));
            // One result per text: go on with the next one.
            if (next == entries.entries.end())
                break;
            from = next->foldedStart;
        }
        if (results.size() >= limit)
            break;
    }
    return results;
}

// Folding keeps line breaks as they are, so the match's line is the one with
// as many breaks before it in the shown text as in the folded one; only that
// line is folded again, with its origins, to find the match's range in it.
ChatSearch::Result ChatSearch::resultAt(std::int64_t chatId, const ChatEntries& chat,
                                        std::size_t entry, qsizetype foldedPosition,
                                        qsizetype foldedLength) {
    const Entry& text = chat.entries[entry];
    const QStringView folded = QStringView(chat.folded).sliced(text.foldedStart);
    const qsizetype offset = foldedPosition - text.foldedStart;
    const QStringView before = folded.first(offset);
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    const QStringView line = lineOf(text.shown, before.count(u'\n'));

    std::vector<qsizetype> origins;
    foldWithOrigins(line, &origins);
    const qsizetype column = offset - lineStart;
    const qsizetype start = origins[static_cast<std::size_t>(column)];
    // A match that ends inside a character's folded form takes the whole character.
    const auto last = origins.begin() + column + foldedLength - 1;
    const qsizetype end = *std::upper_bound(last, origins.end(), *last);

    const qsizetype lead = leadingSpaces(line);
    const QString trimmed = line.toString().trimmed();
    const qsizetype matchStart = std::clamp<qsizetype>(start - lead, 0, trimmed.size());
    const qsizetype matchEnd = std::clamp<qsizetype>(end - lead, matchStart, trimmed.size());
    return elided({chatId, text.messageId, text.field, trimmed, matchStart, matchEnd - matchStart});
}

std::size_t ChatSearch::memoryEstimate() const {
    std::size_t bytes = 0;
    for (const auto& [chatId, chat] : m_chats) {
        bytes += sizeof(chatId) + sizeof(ChatEntries) +
                 static_cast<std::size_t>(chat.folded.capacity()) * sizeof(QChar) +
                 chat.entries.capacity() * sizeof(Entry);
        // A question or title is the store's own string, shared, not a copy.
        for (const Entry& entry : chat.entries)
            if (entry.shown.isDetached())
                bytes += static_cast<std::size_t>(entry.shown.capacity()) * sizeof(QChar);
    }
    return bytes;
}
