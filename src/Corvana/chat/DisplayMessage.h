#pragma once

// DisplayMessage: one bubble of the chat screen, a value. Bubbles created
// while sending get "user_"/"assistant_" + a new UUID as id; bubbles built
// from the stored chat get the prefix + the stored message id. Two bubbles are
// the same list item only when every field is equal, so each in-place change
// increments version. A question left without an answer has no answer bubble.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>

struct DisplayMessage {
    enum class MessageRole { user, assistant };

    QString id;
    MessageRole role = MessageRole::user;
    QString text;
    bool isStreaming = false;
    int version = 0;
    QList<QByteArray> images;          // the user's pictures, JPEG
    QList<QByteArray> generatedImages; // the answer's pictures
    bool isUnanswered = false;         // a question whose answer failed or never came

    bool operator==(const DisplayMessage&) const = default;

    // A question with the user's pictures.
    static DisplayMessage user(QString id, QString text, QList<QByteArray> images = {}) {
        return {std::move(id), MessageRole::user, std::move(text), false, 0, std::move(images), {}};
    }
    // An answer, complete or still arriving, with its pictures.
    static DisplayMessage assistant(QString id, QString text, bool isStreaming,
                                    QList<QByteArray> generatedImages = {}) {
        return {std::move(id),
                MessageRole::assistant,
                std::move(text),
                isStreaming,
                0,
                {},
                std::move(generatedImages)};
    }

    // The id of a bubble created while sending.
    static QString newId(MessageRole role) {
        return prefix(role) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    }
    // The id of a bubble that shows a stored message.
    static QString storedId(MessageRole role, std::int64_t messageId) {
        return prefix(role) + QString::number(messageId);
    }

private:
    static QString prefix(MessageRole role) {
        return role == MessageRole::user ? QStringLiteral("user_") : QStringLiteral("assistant_");
    }
};
