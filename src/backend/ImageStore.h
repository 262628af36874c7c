#pragma once

// The pictures of a backend on SQLite, kept in its memory: the demo's
// drawings and pictures an upstream returned as Base64 instead of a URL. The
// clients download a picture right after they are told its URL, so only the
// most recent ones are kept. Used on the event loop only.

#include <deque>
#include <optional>
#include <string>
#include <utility>

class ImageStore {
public:
    static constexpr std::size_t capacity = 64;

    // Keeps the bytes and returns the path they are served under (a random
    // id); nullopt when no id can be drawn.
    std::optional<std::string> add(std::string bytes);

    // The bytes served under path, if still kept.
    std::optional<std::string> find(std::string_view path) const;

private:
    std::deque<std::pair<std::string, std::string>> images_; // path, bytes
};
