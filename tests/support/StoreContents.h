#pragma once

// Fills a chat store as earlier sessions would have left it: chats appended
// as they are, favourites read from the defaults store the chat store uses;
// and empties it between the cases of a table.

#include "platform/DefaultsStore.h"
#include "shared/PlistRecords.h"
#include "storage/ChatStore.h"

#include <QString>

#include <vector>

inline void removeAllChats(ChatStore& store) {
    while (!store.allChats().empty())
        store.discardChat(store.allChats().front().chatId);
}

inline void addChats(ChatStore& store, std::vector<Chat> chats) {
    for (Chat& chat : chats)
        store.appendChat(std::move(chat));
}

inline void setFavorites(ChatStore& store, DefaultsStore& defaults,
                         const std::vector<Favorite>& favorites) {
    defaults.setObject(QStringLiteral("allSavedFavorites"), *PlistRecords::encodeArray(favorites));
    store.loadFavorites();
}
