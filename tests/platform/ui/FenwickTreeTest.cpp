// The prefix-sum tree behind the list's row positions, checked against plain
// sums over random contents and updates.

#include "platform/ui/FenwickTree.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The index holding `position`, by a linear walk over the plain values.
int linearIndexAt(const QList<int>& values, int position) {
    // Positions above the first row count as the first row.
    if (position < 0)
        return 0;
    int sum = 0;
    for (int i = 0; i < values.size(); ++i) {
        sum += values[i];
        // Strictly less, so a boundary belongs to the next index: with values 3 and 5, position 2
        // gives 0, position 3 gives 1 and position 8 gives 2, the count.
        if (position < sum)
            return i;
    }
    return static_cast<int>(values.size());
}

} // namespace

TEST(FenwickTreeTest, AgreesWithPlainSumsThroughUpdates) {
    // A fixed seed, so a failure comes back on the next run.
    QRandomGenerator random(7);
    // Covers the empty tree, a full power of two (64) and sizes between powers.
    for (const int count : {0, 1, 2, 7, 64, 100}) {
        QList<int> values;
        // Values run from 1 to 299, as the upper bound is excluded. With no zeros, every position
        // inside the total has one clear index.
        for (int i = 0; i < count; ++i)
            values.append(random.bounded(1, 300));
        FenwickTree tree;
        tree.assign(values);
        for (int round = 0; round < 20; ++round) {
            if (count > 0) {
                const int index = random.bounded(count);
                values[index] = random.bounded(1, 300);
                // Takes the new value itself, not the difference from the old one.
                tree.set(index, values[index]);
            }
            const int total = std::accumulate(values.cbegin(), values.cend(), 0);
            ASSERT_EQ(tree.total(), total) << "count " << count;
            for (int prefix = 0; prefix <= count; ++prefix)
                ASSERT_EQ(tree.prefixSum(prefix),
                          std::accumulate(values.cbegin(), values.cbegin() + prefix, 0));
            for (const int position : {-5, 0, 1, total / 3, total / 2, total - 1, total, total + 9})
                ASSERT_EQ(tree.indexAt(position), linearIndexAt(values, position))
                    << "count " << count << " position " << position;
        }
    }
}
