#pragma once
// Nine values kept in ascending order, for a 3 x 3 median that slides along
// a row: each step replaces the three values of the column that leaves with
// those of the column that enters, by neighbour swaps instead of a new sort.

#include <cstdint>

struct MedianWindow9 {
    struct Pair {
        int32_t value;
        int32_t id; // 0..8, the order in which values entered
    };
    Pair pairs[9];      // ascending by value
    int32_t pos[9];     // pos[id]: the index in pairs of that id
    int32_t cursor = 0; // the id the next Replace overwrites

    // Value k gets id k; values given column by column give each column
    // three consecutive ids, so PushColumn always replaces the oldest one.
    void Init(const int values[9]);
    void PushColumn(int a, int b, int c)
    {
        Replace(a);
        Replace(b);
        Replace(c);
    }
    int Median() const { return pairs[4].value; }
    void Replace(int v);

private:
    void Sort();
    void BubbleUp(int i);
    void BubbleDown(int i);
    void Swap(int i, int j);
};
