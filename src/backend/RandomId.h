#pragma once

// Ids that no other process, on this machine or another, hands out: random
// bytes from OpenSSL's generator, written as lower-case hex.

#include <cstddef>
#include <optional>
#include <string>

namespace RandomId {
// nullopt when the generator fails.
std::optional<std::string> hex(std::size_t bytes);
} // namespace RandomId
