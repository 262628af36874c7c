#pragma once

// The JSON form of a data directory's records for export and import: chats
// and favourites with their stored key names, dates as ISO 8601 UTC text
// (see dateJson), absent optional fields left out.

#include "storage/Chat.h"
#include "storage/HistoryItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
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

// 2026-12-13T18:40:37.123Z; empty outside the years 0 to 9999.
QString isoText(const QDateTime& dateTime);
// A date as an export writes it: its ISO text, or, where there is none, its
// milliseconds since 1970 as a number, so that every instant imports back.
QJsonValue dateJson(const QDateTime& dateTime);

} // namespace StoredDataJson
