#pragma once

// Everything the backend keeps between requests: the remembered
// conversations (for the upstreams without memory of their own) and the
// pictures it serves itself under "/images/<id>.png". SqliteStore keeps them
// on this machine; PostgresStore in a database that every instance shares,
// so any instance continues a conversation or serves a picture that another
// one made. Each call resumes its caller on the caller's own executor and
// never holds up the event loop; a database that does not answer makes the
// call report that rather than fail the process.

#include "backend/Asio.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a store found under a key: the value, nothing (value empty), or no
// answer from the database (unavailable).
template <class Value> struct Lookup {
    std::optional<Value> value;
    bool unavailable = false;
};

class Store {
public:
    static constexpr std::string_view picturePrefix = "/images/";

    virtual ~Store() = default;

    // Every message of the conversation that ends with the answer responseId,
    // oldest first.
    virtual awaitable<Lookup<json::array>> history(std::string responseId) = 0;
    // Stores a turn after previousId (none: a new conversation) and returns
    // the new response id; nullopt when it cannot be stored.
    virtual awaitable<std::optional<std::string>> append(std::optional<std::string> previousId,
                                                         json::array messages) = 0;
    // Forgets every conversation that has not been continued since cutoff;
    // the number of turns removed, or nullopt on failure.
    virtual awaitable<std::optional<std::int64_t>>
    pruneConversations(std::chrono::system_clock::time_point cutoff) = 0;

    // Keeps a PNG and returns the path it is served under; nullopt when it
    // cannot be kept.
    virtual awaitable<std::optional<std::string>> addPicture(std::string png) = 0;
    // The PNG served under path.
    virtual awaitable<Lookup<std::string>> findPicture(std::string path) = 0;
    // Forgets the pictures made before cutoff; the number removed, or nullopt.
    virtual awaitable<std::optional<std::int64_t>>
    prunePictures(std::chrono::system_clock::time_point cutoff) = 0;

    // Whether the database answers a trivial query.
    virtual awaitable<bool> answers() = 0;

    // The path of the picture with this id, and the id of a path (nullopt
    // for a path no picture can have).
    static std::string picturePath(std::string_view id);
    static std::optional<std::string> pictureId(std::string_view path);
};
