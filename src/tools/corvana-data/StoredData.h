#pragma once

// The chats, favourites and image history of a data directory, read from its
// defaults store file without opening (or changing) the store.

#include "platform/Result.h"
#include "storage/Chat.h"
#include "storage/HistoryItem.h"

#include <vector>

struct StoredData {
    std::vector<Chat> chats;
    std::vector<Favorite> favorites;
    std::vector<HistoryItem> imageHistory;

    // Reads AppPaths::preferencesFile(); a failure when the file or one of the
    // stored values cannot be read; missing values read as empty lists.
    static Result<StoredData> read();
};
