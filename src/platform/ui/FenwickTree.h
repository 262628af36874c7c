#pragma once

// FenwickTree: a list of non-negative integers with O(log n) update, prefix
// sum and "which element holds position p" search. The list widget keeps its
// row extents in one, so that a row that changes height (a streaming answer)
// moves the rows after it without a pass over all rows.

#include <QList>

class FenwickTree {
public:
    // Replaces the contents with `values` in O(n).
    void assign(const QList<int>& values);
    int size() const { return static_cast<int>(m_values.size()); }
    int value(int index) const { return m_values.at(index); }
    void set(int index, int value);
    // The sum of the first `count` values.
    int prefixSum(int count) const;
    int total() const { return prefixSum(size()); }
    // The index i whose span [prefixSum(i), prefixSum(i + 1)) contains
    // `position`; 0 for negative positions, size() at or beyond the total.
    int indexAt(int position) const;

private:
    QList<int> m_values;
    QList<int> m_tree; // 1-based Fenwick tree over m_values
};
