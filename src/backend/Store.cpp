/*
 * Converts between picture ids and the paths they are served under; pictureId undoes picturePath
 * and rejects ids that are not short lower-case hex.
 */
#include "backend/Store.h"

#include <algorithm>

namespace {
constexpr std::string_view pictureSuffix = ".png";
constexpr std::size_t longestPictureId = 64;
} // namespace

std::string Store::picturePath(std::string_view id) {
    return std::string(picturePrefix).append(id).append(pictureSuffix);
}

std::optional<std::string> Store::pictureId(std::string_view path) {
    if (!path.starts_with(picturePrefix) || !path.ends_with(pictureSuffix))
        return std::nullopt;
    // The subtraction cannot wrap: the prefix ends in a slash, so it cannot overlap the suffix.
    // "/images/0a1b.png" has 16 characters, leaving 16 - 8 - 4 = 4 for the id.
    const std::string_view id = path.substr(
        picturePrefix.size(), path.size() - picturePrefix.size() - pictureSuffix.size());
    const bool hex = std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    if (id.empty() || id.size() > longestPictureId || !hex)
        return std::nullopt;
    return std::string(id);
}
