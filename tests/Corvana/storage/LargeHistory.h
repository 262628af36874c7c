#pragma once

// A history large enough that writing it takes a while: chats of many
// messages with texts of a realistic length. Every text ends in `version`, so
// that two versions of one history differ everywhere.

#include "storage/Chat.h"

#include <QString>

#include <vector>

inline std::vector<Chat> largeHistory(const QString& version, int chatCount = 150) {
    const QString answer = QStringLiteral("An answer of a realistic length, with **bold** text, a "
                                          "formula \\(x^2\\) and a [link](https://example.com). ")
                               .repeated(4);
    std::vector<Chat> chats;
    for (std::int64_t chatId = 1; chatId <= chatCount; ++chatId) {
        Chat chat{chatId,
                  QStringLiteral("Answer briefly."),
                  {},
                  std::nullopt,
                  QStringLiteral("Chat %1 ").arg(chatId) + version,
                  std::nullopt};
        for (std::int64_t messageId = 1; messageId <= 40; ++messageId)
            chat.messages.push_back(
                {messageId, QStringLiteral("Question %1 ").arg(messageId) + version,
                 answer + version, false, std::nullopt, std::nullopt, std::nullopt});
        chats.push_back(std::move(chat));
    }
    return chats;
}
