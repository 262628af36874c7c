#pragma once

// PasscodeHash: how a PIN is kept. A PIN has only ten thousand values, so it
// is stored as a slow, salted Argon2id hash in the standard encoded form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"). Locks set by earlier
// versions hold the plain MD5 of the PIN (32 lowercase hex digits); they are
// still accepted, and replaced by the Argon2id form once the right PIN is
// entered. Hashing takes a noticeable time by design: call it off the main
// thread.

#include <QString>

#include <cstdint>

// The cost of one Argon2id hash; the defaults take about a quarter of a
// second on an ordinary desktop (bench/security measures it).
struct Argon2Parameters {
    std::uint32_t timeCost = 2;
    std::uint32_t memoryKiB = 46 * 1024;
    std::uint32_t lanes = 1;
};

class PasscodeHash {
public:
    using Parameters = Argon2Parameters;

    enum class Form { Argon2id, LegacyMd5, Damaged };

    // The MD5 digest of the text's UTF-8 bytes as 32 lowercase hex digits.
    static QString md5Hex(const QString& text);

    // The encoded Argon2id hash of pin with a fresh random 16-byte salt; an
    // empty string only when the hash cannot be computed (out of memory).
    static QString argon2id(const QString& pin, const Parameters& parameters = {});

    // Which of the two stored forms a value has. An Argon2id value must be
    // well formed and name a cost this program could have written;
    // everything else is damaged.
    static Form formOf(const QString& stored);

    // Whether pin is the PIN that stored was made from; false for a damaged value.
    static bool matches(const QString& pin, const QString& stored);
};
