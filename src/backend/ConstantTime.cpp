#include "backend/ConstantTime.h"

#include <openssl/crypto.h>

#include <string>

bool constantTimeEquals(std::string_view given, std::string_view secret) {
    // Compare against a copy of the given text padded or cut to the secret's
    // length, so that only the (public) length of the given text leaks.
    std::string candidate(secret.size(), '\0');
    candidate.replace(0, std::min(given.size(), secret.size()), given.substr(0, secret.size()));
    const bool sameBytes = CRYPTO_memcmp(candidate.data(), secret.data(), secret.size()) == 0;
    return sameBytes && given.size() == secret.size();
}
