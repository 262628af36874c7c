/*
 * Keeps pictures oldest first, so that dropping from the front makes room; a lookup compares full
 * paths and returns a copy that outlives the entry.
 */
#include "backend/ImageStore.h"

#include "backend/RandomId.h"
#include "backend/Store.h"

std::optional<std::string> ImageStore::add(std::string bytes) {
    const std::optional<std::string> id = RandomId::hex(12);
    if (!id)
        return std::nullopt;
    std::string path = Store::picturePath(*id);
    // With 64 kept, the 65th pushes out the first.
    if (images_.size() == capacity)
        images_.pop_front();
    images_.emplace_back(path, std::move(bytes));
    return path;
}

std::optional<std::string> ImageStore::find(std::string_view path) const {
    for (const auto& [storedPath, bytes] : images_) {
        if (storedPath == path)
            return bytes;
    }
    return std::nullopt;
}
