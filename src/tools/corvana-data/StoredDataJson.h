#pragma once

// The JSON form of a data directory's records for export and import: chats
// and favourites with their stored key names, dates as ISO 8601 UTC text,
// absent optional fields left out.

#include "storage/Chat.h"
#include "storage/HistoryItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace StoredDataJson {

QJsonObject toJson(const Chat& chat);
QJsonObject toJson(const Favorite& favorite);
QJsonObject toJson(const HistoryItem& item);

// The records of a JSON array, or nullopt with a one-line reason in *error
// when any element is not a complete record of its kind.
std::optional<std::vector<Chat>> chatsFromJson(const QJsonArray& array, QString* error);
std::optional<std::vector<Favorite>> favoritesFromJson(const QJsonArray& array, QString* error);

// 2026-12-13T18:40:37.123Z
QString isoText(const QDateTime& dateTime);

} // namespace StoredDataJson
