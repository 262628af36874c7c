/*
 * Creates, classifies and checks stored PIN hashes in two forms, Argon2id and MD5. formOf decides
 * the form from the text alone and bounds the costs it names; matches goes through it first, so no
 * Argon2 work starts for a value outside those bounds.
 */
#include "security/PasscodeHash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <argon2.h>

#include <array>

namespace {
constexpr std::size_t saltBytes = 16;
constexpr std::size_t hashBytes = 32;
// The largest costs a stored value may name: a damaged value must not make
// the program allocate gigabytes or hash for minutes before the PIN screen.
constexpr qint64 largestMemoryKiB = 1024 * 1024;
constexpr qint64 largestTimeCost = 64;
constexpr qint64 largestLanes = 16;
} // namespace

QString PasscodeHash::md5Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString PasscodeHash::argon2id(const QString& pin, const Parameters& parameters) {
    // fillRange writes 32-bit words, so the 16 bytes are four elements; the hash call below takes
    // the length in bytes instead.
    std::array<quint32, saltBytes / sizeof(quint32)> salt{};
    QRandomGenerator::system()->fillRange(salt.data(), salt.size());
    const QByteArray password = pin.toUtf8();
    // The computed length includes the terminating zero.
    QByteArray encoded(
        qsizetype(argon2_encodedlen(parameters.timeCost, parameters.memoryKiB, parameters.lanes,
                                    saltBytes, hashBytes, Argon2_id)),
        '\0');
    const int result =
        argon2id_hash_encoded(parameters.timeCost, parameters.memoryKiB, parameters.lanes,
                              password.constData(), std::size_t(password.size()), salt.data(),
                              saltBytes, hashBytes, encoded.data(), std::size_t(encoded.size()));
    if (result != ARGON2_OK)
        return {};
    return QString::fromLatin1(encoded.constData()); // up to its terminating zero
}

PasscodeHash::Form PasscodeHash::formOf(const QString& stored) {
    static const QRegularExpression md5(QStringLiteral("^[0-9a-f]{32}$"));
    // The shortest parts accepted are unpadded base64 of 8 salt bytes (11 characters) and 16 hash
    // bytes (22); argon2id above writes 22 and 43. Ten digits at most per cost always fit a
    // qint64.
    static const QRegularExpression encoded(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,10})"
                       "\\$[A-Za-z0-9+/]{11,}\\$[A-Za-z0-9+/]{22,}$"));
    if (md5.match(stored).hasMatch())
        return Form::LegacyMd5;
    const QRegularExpressionMatch match = encoded.match(stored);
    if (!match.hasMatch())
        return Form::Damaged;
    const qint64 memory = match.captured(1).toLongLong();
    const qint64 time = match.captured(2).toLongLong();
    const qint64 lanes = match.captured(3).toLongLong();
    // Argon2 needs at least 8 KiB per lane, so p=4 with m=16 is damaged, while m=32 passes.
    const bool possible = lanes >= 1 && lanes <= largestLanes && time >= 1 &&
                          time <= largestTimeCost && memory >= 8 * lanes &&
                          memory <= largestMemoryKiB;
    return possible ? Form::Argon2id : Form::Damaged;
}

bool PasscodeHash::matches(const QString& pin, const QString& stored) {
    switch (formOf(stored)) {
    case Form::Argon2id: {
        const QByteArray password = pin.toUtf8();
        // The salt and costs are read from the stored text, so hashes made with other parameters
        // still verify after the defaults change.
        return argon2id_verify(stored.toLatin1().constData(), password.constData(),
                               std::size_t(password.size())) == ARGON2_OK;
    }
    case Form::LegacyMd5:
        // Both sides are lowercase hex: formOf admits no capitals and md5Hex produces none.
        return md5Hex(pin) == stored;
    case Form::Damaged:
        break;
    }
    return false;
}
