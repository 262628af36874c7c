/*
 * Assembles the JSON object that a chat request posts, for a turn of text or of text with
 * pictures. Both public functions take the same path: the model and token fields first, then the
 * messages under the key the model wants, then the reasoning effort if it has one. They differ in
 * what messages must hold: a text turn expects the new user message in it already, while a picture
 * turn appends its own. No state is kept between calls.
 */
#include "clients/StreamingRequestBody.h"

#include "AppLogging.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const QString roleKey = QStringLiteral("role");
const QString contentKey = QStringLiteral("content");
const QString inputKey = QStringLiteral("input");
const QString previousResponseIdKey = QStringLiteral("previous_response_id");
const QString jpegDataPrefix = QStringLiteral("data:image/jpeg;base64,");

QString jpegDataURL(const QString& picture) {
    return jpegDataPrefix + picture;
}

// The content with the answer instruction on a line of its own after it.
QString withInstruction(const QString& content, const QString& instruction) {
    return content + QLatin1Char('\n') + instruction;
}

// The style is read off the key that messageArrayKey() picks, so the key a body uses and the shape
// of its parts cannot disagree.
bool usesResponsesAPI(AIModel model) {
    return messageArrayKey(model) == inputKey;
}

// "model", "token" and "apitoken".
QJsonObject startBody(const StreamingRequestBody::Common& common) {
    // QJsonValue has no constructor for long, which std::int64_t is on some platforms; without the
    // cast to qint64 the conversion would be ambiguous there.
    return {
        {QStringLiteral("model"), requestModelName(common.model)},
        {QStringLiteral("token"), static_cast<qint64>(common.token)},
        {QStringLiteral("apitoken"), common.apiToken},
    };
}

void addReasoningEffort(QJsonObject& body, AIModel model) {
    if (const std::optional<QString> effort = reasoningEffort(model))
        body.insert(QStringLiteral("reasoning_effort"), *effort);
}

QJsonObject messageObject(const QString& role, const QJsonValue& content) {
    return {{roleKey, role}, {contentKey, content}};
}

QJsonArray history(const std::vector<Message>& messages) {
    QJsonArray array;
    for (const Message& message : messages)
        array.append(messageObject(message.role, message.content));
    return array;
}

// Searches from the end: for user A, assistant B, user C, assistant D it returns C. Without a user
// message the result is empty, and the request then carries just the instruction after a line
// break.
QString lastUserContent(const std::vector<Message>& messages) {
    const auto last = std::find_if(messages.rbegin(), messages.rend(), [](const Message& message) {
        return message.role == QLatin1String("user");
    });
    return last == messages.rend() ? QString() : last->content;
}

// The user message of a picture turn: the text, then one part per picture.
QJsonObject pictureMessage(bool responsesStyle, const QString& text, const QStringList& pictures) {
    QJsonArray parts;
    // The two styles name their parts differently and nest the picture differently: image_url is
    // the data URL itself for the Responses style, an object with a url member for the other. In
    // both, two pictures make three parts, text first.
    if (responsesStyle) {
        parts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                 {QStringLiteral("text"), text}});
        for (const QString& picture : pictures) {
            parts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("input_image")},
                                     {QStringLiteral("image_url"), jpegDataURL(picture)}});
        }
    } else {
        parts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                 {QStringLiteral("text"), text}});
        for (const QString& picture : pictures) {
            parts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("image_url")},
                                     {QStringLiteral("image_url"),
                                      QJsonObject{{QStringLiteral("url"), jpegDataURL(picture)}}}});
        }
    }
    return messageObject(QStringLiteral("user"), parts);
}

} // namespace

QJsonObject StreamingRequestBody::text(const Common& common, const std::vector<Message>& messages,
                                       const std::optional<QString>& previousResponseId) {
    QJsonObject body = startBody(common);
    const QString instruction = answerInstruction(common.model);
    // Both conditions are needed: an id given for a model of the other style is left aside and the
    // full history goes out.
    if (usesResponsesAPI(common.model) && previousResponseId) {
        body.insert(inputKey, QJsonArray{messageObject(
                                  QStringLiteral("user"),
                                  withInstruction(lastUserContent(messages), instruction))});
        body.insert(previousResponseIdKey, *previousResponseId);
        qCInfo(lcStream).noquote() << QStringLiteral("[STREAM] Using previous_response_id=") +
                                          *previousResponseId +
                                          QStringLiteral(", sending only new user message");
    } else {
        qCInfo(lcStream).noquote()
            << QStringLiteral("[STREAM] No previous_response_id, sending full history (") +
                   QString::number(messages.size()) + QStringLiteral(" messages)");
        QJsonArray array = history(messages);
        // The instruction joins the last message, whatever its role. last() must not be called on
        // an empty array, and toObject() yields a copy, so the changed object has to be put back
        // with replace() or the instruction would be lost.
        if (!array.isEmpty()) {
            QJsonObject last = array.last().toObject();
            last.insert(contentKey,
                        withInstruction(last.value(contentKey).toString(), instruction));
            array.replace(array.size() - 1, last);
        }
        body.insert(messageArrayKey(common.model), array);
    }
    addReasoningEffort(body, common.model);
    return body;
}

QJsonObject StreamingRequestBody::pictures(const Common& common, const QString& text,
                                           const QStringList& pictures,
                                           const std::vector<Message>& messages,
                                           const std::optional<QString>& previousResponseId) {
    QJsonObject body = startBody(common);
    const bool responsesStyle = usesResponsesAPI(common.model);
    // Built ahead of the branch because both ways send it. The instruction goes into its text
    // part, so the history stays as it is.
    const QJsonObject userMessage = pictureMessage(
        responsesStyle, withInstruction(text, answerInstruction(common.model)), pictures);
    const QString pictureCount = QString::number(pictures.size());
    if (responsesStyle && previousResponseId) {
        body.insert(inputKey, QJsonArray{userMessage});
        body.insert(previousResponseIdKey, *previousResponseId);
        qCInfo(lcStream).noquote()
            << QStringLiteral("[STREAM][IMAGES] Using previous_response_id=") +
                   *previousResponseId + QStringLiteral(", sending only new user message with ") +
                   pictureCount + QStringLiteral(" image(s)");
    } else {
        if (responsesStyle) {
            qCInfo(lcStream).noquote()
                << QStringLiteral(
                       "[STREAM][IMAGES] No previous_response_id, sending full history (") +
                       QString::number(messages.size()) + QStringLiteral(" messages) + ") +
                       pictureCount + QStringLiteral(" image(s)");
        }
        // messages must not hold this turn's message yet, or it would go out twice: 4 earlier
        // messages give an array of 5, the picture message last.
        QJsonArray array = history(messages);
        array.append(userMessage);
        body.insert(messageArrayKey(common.model), array);
    }
    addReasoningEffort(body, common.model);
    return body;
}
