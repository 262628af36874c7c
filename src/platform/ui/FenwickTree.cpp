/*
 * Keeps the plain values next to a tree of partial sums, where node i covers the i & -i values
 * that end at position i. Updates climb the tree, sums walk down it, and a position search
 * descends by halving steps.
 */
#include "platform/ui/FenwickTree.h"

#include <bit>

void FenwickTree::assign(const QList<int>& values) {
    m_values = values;
    const qsizetype count = values.size();
    m_tree = QList<int>(count + 1, 0);
    // Node i is complete when reached, so it is passed on once: node 6 adds its sum to node 8.
    for (qsizetype i = 1; i <= count; ++i) {
        m_tree[i] += values[i - 1];
        const qsizetype parent = i + (i & -i);
        if (parent <= count)
            m_tree[parent] += m_tree[i];
    }
}

void FenwickTree::set(int index, int value) {
    const int delta = value - m_values.at(index);
    m_values[index] = value;
    for (qsizetype i = index + 1; i < m_tree.size(); i += i & -i)
        m_tree[i] += delta;
}

int FenwickTree::prefixSum(int count) const {
    int sum = 0;
    for (int i = count; i > 0; i -= i & -i)
        sum += m_tree.at(i);
    return sum;
}

int FenwickTree::indexAt(int position) const {
    if (position < 0)
        return 0;
    // Descend over powers of two: `index` ends as the largest count whose
    // prefix sum is <= position, which is the element holding it.
    int index = 0;
    int remaining = position;
    const auto count = static_cast<unsigned>(size());
    // With values 10, 20, 30 and position 15, step 2 fails (30 > 15), step 1 fits (10), and the
    // result is index 1.
    for (int step = static_cast<int>(std::bit_floor(count)); step > 0; step >>= 1) {
        const int next = index + step;
        if (next <= size() && m_tree.at(next) <= remaining) {
            index = next;
            remaining -= m_tree.at(next);
        }
    }
    return index;
}
