/*
 * Draws random bytes and spells each as two hex digits, with responseId adding a prefix to the
 * result of hex.
 */
#include "backend/RandomId.h"

#include <openssl/rand.h>

#include <vector>

std::optional<std::string> RandomId::hex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
        return std::nullopt;
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    id.reserve(2 * bytes);
    for (const unsigned char byte : random) {
        // High half first: the byte 0xa3 becomes "a3".
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

std::optional<std::string> RandomId::responseId() {
    // 16 bytes give 32 digits, so a response id is 37 characters long.
    const std::optional<std::string> random = hex(16);
    return random ? std::optional("resp_" + *random) : std::nullopt;
}
