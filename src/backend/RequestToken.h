#pragma once

// The request-token handshake, backend side. The token endpoint answers three
// lines of integers A, B, C from which a client computes the token of the
// current minute with the shared RequestTokenFormula. A request is accepted
// when its token is the one of the current minute or of a minute next to it,
// which allows for a client clock that is off by a minute.

#include "shared/RequestTokenFormula.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class RequestToken {
public:
    RequestToken(std::int64_t multiplier, std::int64_t divisor, std::int64_t factor);

    // "A\nB\nC\n" encoding now; random picks B and C so that the lines differ
    // from request to request. nullopt when the constants make now
    // unrepresentable in 64 bits.
    std::optional<std::string> lines(std::chrono::sys_seconds now, std::uint64_t random) const;

    bool accepts(std::int64_t token, std::chrono::sys_seconds now) const;

private:
    RequestTokenFormula formula_;
};
