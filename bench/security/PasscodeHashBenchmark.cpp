// The cost of the stored PIN hash: one Argon2id hash with the parameters the
// app uses, beside the plain MD5 that locks set by earlier versions hold,
// measured in the same run. The Argon2id time is the delay a user sees when
// turning the lock on or entering the PIN, and what one guess costs anyone
// who has a copy of the stored hash.

#include "security/PasscodeHash.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The median of `rounds` runs of work, in milliseconds.
template <typename Work> double medianMilliseconds(int rounds, Work work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main() {
    const QString pin = QStringLiteral("1234");
    const PasscodeHash::Parameters parameters;
    QString hash;
    const double argon = medianMilliseconds(9, [&] { hash = PasscodeHash::argon2id(pin); });
    const double check = medianMilliseconds(9, [&] { PasscodeHash::matches(pin, hash); });
    constexpr int md5Batch = 10000;
    const double md5 = medianMilliseconds(9,
                                          [&] {
                                              for (int i = 0; i < md5Batch; ++i)
                                                  hash = PasscodeHash::md5Hex(pin);
                                          }) /
                       md5Batch;
    std::printf("Argon2id (m=%u KiB, t=%u, p=%u): hash %.1f ms, check %.1f ms (median of 9)\n",
                parameters.memoryKiB, parameters.timeCost, parameters.lanes, argon, check);
    std::printf("MD5 (old stored form):            %.4f ms per hash\n", md5);
    std::printf("Argon2id / MD5: %.0f times slower; all 10000 four-digit PINs: %.0f s vs %.2f s\n",
                argon / md5, argon * 10, md5 * 10);
    return 0;
}
