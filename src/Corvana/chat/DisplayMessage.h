#pragma once

// DisplayMessage: one bubble of the chat screen, a value. Bubbles created
// while sending get "user_"/"assistant_" + a new UUID as id; bubbles built
// from the stored chat get the prefix + the stored message id. Two bubbles are
// the same list item only when every field is equal, so each in-place change
// increments version.

#include <QByteArray>
#include <QList>
#include <QString>

struct DisplayMessage {
    enum class MessageRole { user, assistant };

    QString id;
    MessageRole role = MessageRole::user;
    QString text;
    bool isStreaming = false;
    int version = 0;
    QList<QByteArray> images;          // the user's pictures, JPEG
    QList<QByteArray> generatedImages; // the answer's pictures

    bool operator==(const DisplayMessage&) const = default;
};
