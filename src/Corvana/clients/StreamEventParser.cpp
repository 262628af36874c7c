#include "clients/StreamEventParser.h"

#include "AppLogging.h"

#include <QChar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <cstring>

namespace {

constexpr QByteArrayView separator("\n\n");
constexpr QByteArrayView dataPrefix("data: ");
constexpr QByteArrayView doneMarker("[DONE]");

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The number of bytes of the sequence a lead byte starts; 0 for a byte that
// cannot start one.
qsizetype sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The range of the byte after a lead byte, which excludes overlong forms,
// surrogates and code points above U+10FFFF.
bool isValidSecondByte(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return second >= 0x80 && second <= 0xBF;
    }
}

// The length of the longest prefix of data made of whole UTF-8 characters,
// provided what follows it is the start of a character that the next chunk
// may complete; nothing when data is not UTF-8.
std::optional<qsizetype> completeUtf8Prefix(QByteArrayView data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const qsizetype length = sequenceLength(bytes[i]);
        if (length == 0)
            return std::nullopt;
        const qsizetype available = std::min(length, size - i);
        if (available > 1 && !isValidSecondByte(bytes[i], bytes[i + 1]))
            return std::nullopt;
        for (qsizetype k = 2; k < available; ++k) {
            if (!isContinuation(static_cast<char>(bytes[i + k])))
                return std::nullopt;
        }
        if (available < length)
            return i; // cut by the end of the chunk
        i += length;
    }
    return size;
}

// The position of the first "\n\n" at or after from, or -1. A plain byte
// search: most calls look at a handful of new bytes.
qsizetype findSeparator(QByteArrayView data, qsizetype from) {
    const char* const begin = data.data();
    const char* const end = begin + data.size();
    for (const char* at = begin + from; at + 1 < end; ++at) {
        at =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at - 1)));
        if (!at)
            break;
        if (at[1] == '\n')
            return at - begin;
    }
    return -1;
}

// The code point starting at data[0]; data holds valid UTF-8.
char32_t leadingCodePoint(QByteArrayView data, qsizetype* length) {
    const auto lead = static_cast<unsigned char>(data[0]);
    *length = sequenceLength(lead);
    static constexpr unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t codePoint = lead & leadMask[*length];
    for (qsizetype k = 1; k < *length; ++k)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(data[k]) & 0x3F);
    return codePoint;
}

// data without white space and line breaks (ASCII and Unicode) at both ends.
QByteArrayView trimmed(QByteArrayView data) {
    while (!data.isEmpty()) {
        qsizetype length = 0;
        if (!QChar::isSpace(leadingCodePoint(data, &length)))
            break;
        data = data.sliced(length);
    }
    while (!data.isEmpty()) {
        qsizetype start = data.size() - 1;
        while (start > 0 && isContinuation(data[start]))
            --start;
        qsizetype length = 0;
        if (!QChar::isSpace(leadingCodePoint(data.sliced(start), &length)))
            break;
        data = data.first(start);
    }
    return data;
}

} // namespace

StreamEventParser::Pass StreamEventParser::feed(QByteArrayView chunk) {
    Pass pass;
    if (m_failed)
        return pass;

    QByteArray joined;
    QByteArrayView data = chunk;
    if (!m_incomplete.isEmpty()) {
        joined = m_incomplete + chunk;
        data = joined;
        m_incomplete.clear();
    }
    const std::optional<qsizetype> complete = completeUtf8Prefix(data);
    if (!complete)
        return pass; // not UTF-8: the chunk is skipped whole
    if (*complete < data.size())
        m_incomplete = data.sliced(*complete).toByteArray();
    data = data.first(*complete);

    if (wouldExceedLimit(data)) {
        fail(pass);
        return pass;
    }
    m_buffer.append(data);
    splitEvents(pass);
    return pass;
}

// Checked before the bytes are kept: whether the event in progress, with
// data, passes the limit before any separator ends it.
bool StreamEventParser::wouldExceedLimit(QByteArrayView data) const {
    const qsizetype pending = m_buffer.size() - m_eventStart;
    if (pending + data.size() <= maxEventBytes)
        return false;
    const bool endsAtJoin = pending > 0 && m_buffer.endsWith('\n') && data.startsWith('\n');
    return !endsAtJoin && !data.contains(separator);
}

void StreamEventParser::splitEvents(Pass& pass) {
    while (!m_failed) {
        const qsizetype found = findSeparator(m_buffer, m_scanFrom);
        if (found < 0)
            break;
        const QByteArrayView event =
            QByteArrayView(m_buffer).sliced(m_eventStart, found - m_eventStart);
        m_eventStart = found + separator.size();
        m_scanFrom = m_eventStart;
        if (event.size() > maxEventBytes)
            fail(pass);
        else
            handleEvent(event, pass);
    }
    if (m_failed)
        return;
    if (m_buffer.size() - m_eventStart > maxEventBytes) {
        fail(pass);
        return;
    }
    // A separator may begin with the last byte kept.
    m_scanFrom = std::max(m_eventStart, m_buffer.size() - 1);
    if (m_eventStart > 0) {
        // Once per chunk, and what remains arrived with this chunk.
        m_buffer.remove(0, m_eventStart);
        m_scanFrom -= m_eventStart;
        m_eventStart = 0;
    }
}

void StreamEventParser::handleEvent(QByteArrayView event, Pass& pass) {
    event = trimmed(event);
    if (event.startsWith(dataPrefix))
        handlePayload(event.sliced(dataPrefix.size()), pass);
}

void StreamEventParser::handlePayload(QByteArrayView payload, Pass& pass) {
    if (payload == doneMarker) {
        pass.outputs.emplace_back(Completion{m_text, m_responseId});
        return;
    }
    // The bytes stay in m_buffer while the document is read.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(payload.data(), payload.size()));
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    const QJsonValue responseId = object.value(QLatin1String("response_id"));
    if (responseId.isString()) {
        m_responseId = responseId.toString();
        qCInfo(lcStream).noquote()
            << QStringLiteral("[STREAM] Parsed response_id from SSE: ") + *m_responseId;
        return;
    }
    const QJsonArray choices = object.value(QLatin1String("choices")).toArray();
    if (choices.isEmpty())
        return;
    const QJsonValue delta = choices.first().toObject().value(QLatin1String("delta"));
    if (!delta.isObject())
        return;
    const QJsonObject deltaObject = delta.toObject();
    const QJsonValue content = deltaObject.value(QLatin1String("content"));
    if (content.isString()) {
        const QString piece = content.toString();
        const QMutexLocker locker(m_textLock);
        m_text.append(piece);
        pass.textAdded = true;
    }
    const QJsonValue picture = deltaObject.value(QLatin1String("generated_image"));
    if (picture.isString())
        pass.outputs.emplace_back(GeneratedImage{picture.toString()});
}

void StreamEventParser::fail(Pass& pass) {
    m_failed = true;
    pass.eventTooLarge = true;
    m_buffer = QByteArray();
    m_incomplete = QByteArray();
    m_eventStart = 0;
    m_scanFrom = 0;
}
