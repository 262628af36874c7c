#pragma once

// What `corvana-data import` does: the chats and favourites of an export file
// are appended to the stored ones. An imported chat whose id is taken (by a
// stored chat or an earlier one of the file) gets the next free id, and the
// imported favourites of that chat follow it.

#include "storage/Chat.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace DataImport {

struct ImportFile {
    std::vector<Chat> chats;
    std::vector<Favorite> favorites;
};

// The records of an export file, or nullopt with a one-line reason when the
// file is not a complete export (every record is checked before anything is used).
std::optional<ImportFile> parse(const QByteArray& json, QString* error);

// Appends the imported records; returns how many chats got a new id.
int merge(std::vector<Chat>& chats, std::vector<Favorite>& favorites, ImportFile imported);

} // namespace DataImport
