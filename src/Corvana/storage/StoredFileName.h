#pragma once

// File names read from stored data (picture names of chats and of the image
// history) are outside input: such a name is used only when it is a plain name
// inside its own folder, so a stored value can never make us read, write or
// delete anything elsewhere.

#include <QString>

#include <optional>

namespace StoredFileName {
// False for a name that is empty, holds '/', '\\' or NUL, or is "." or contains "..".
// For checks that report in their own words; pathInFolder logs.
bool isPlain(const QString& name);

// folder + "/" + name when name is plain; otherwise nullopt and one console line.
std::optional<QString> pathInFolder(const QString& folder, const QString& name);
} // namespace StoredFileName
