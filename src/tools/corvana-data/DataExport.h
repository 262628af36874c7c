#pragma once

// What `corvana-data export` prints: the stored data as one JSON document
// {"chats": [...], "favorites": [...], "imageHistory": [...]}, or as readable
// Markdown with one section per chat, newest first.

#include "tools/corvana-data/StoredData.h"

#include <QByteArray>
#include <QString>

namespace DataExport {
QByteArray json(const StoredData& data);
QString markdown(const StoredData& data);
} // namespace DataExport
