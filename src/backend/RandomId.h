#pragma once

// Ids that no other process, on this machine or another, hands out: random
// bytes from OpenSSL's generator, written as lower-case hex.

#include <cstddef>
#include <optional>
#include <string>

namespace RandomId {
// nullopt when the generator fails.
std::optional<std::string> hex(std::size_t bytes);
// A new answer's response id: "resp_" and 16 random bytes; nullopt as above.
std::optional<std::string> responseId();
} // namespace RandomId
