/*
 * Keeps pictures in memory under random paths, in order of arrival, and drops the oldest one when
 * the store is full.
 */
#include "backend/ImageStore.h"

#include <openssl/rand.h>

#include <array>

std::string ImageStore::add(std::string bytes) {
    std::array<unsigned char, 12> random{};
    RAND_bytes(random.data(), static_cast<int>(random.size()));
    static constexpr char hex[] = "0123456789abcdef";
    std::string path(pathPrefix);
    for (const unsigned char byte : random) {
        // High half first: byte 175 adds "af", so 12 bytes give 24 digits.
        path += hex[byte >> 4];
        path += hex[byte & 15];
    }
    path += ".png";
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
