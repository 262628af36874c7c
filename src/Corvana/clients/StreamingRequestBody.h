#pragma once

// StreamingRequestBody: the JSON bodies of the streaming chat requests, for a
// text turn and for a turn with pictures. A Responses-style model with a
// previous response id sends only the new user message; every other turn
// sends the whole history. Each body writes the console line that says which
// of the two it chose.

#include "shared/AIModel.h"
#include "shared/Conversation.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class StreamingRequestBody {
public:
    // What every chat request carries besides its messages.
    struct Common {
        AIModel model = AIModel::GPT35;
        std::int64_t token = 0;
        QString apiToken; // secret: never logged
    };

    static QJsonObject text(const Common& common, const std::vector<Message>& messages,
                            const std::optional<QString>& previousResponseId);
    // pictures: Base64 JPEG texts, in order.
    static QJsonObject pictures(const Common& common, const QString& text,
                                const QStringList& pictures, const std::vector<Message>& messages,
                                const std::optional<QString>& previousResponseId);
};
