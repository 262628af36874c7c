#pragma once

// Pictures the backend serves itself under "/images/<id>.png": the demo's
// drawings and pictures an upstream returned as Base64 instead of a URL. The
// clients download a picture right after they are told its URL, so only the
// most recent ones are kept.

#include <deque>
#include <optional>
#include <string>
#include <utility>

class ImageStore {
public:
    static constexpr std::size_t capacity = 64;
    static constexpr std::string_view pathPrefix = "/images/";

    // Keeps the bytes and returns the path they are served under.
    std::string add(std::string bytes);

    // The bytes served under path, if still kept.
    std::optional<std::string> find(std::string_view path) const;

private:
    std::deque<std::pair<std::string, std::string>> images_; // path, bytes
};
