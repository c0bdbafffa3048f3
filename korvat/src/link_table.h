#pragma once
// One link table seen as what it is: n x n 16-bit words for n atom handles,
// row-major. For handles a and b (0-based here), T[a][b] holds the GR half
// of the mask of a against b and T[b][a] its LE half.

#include <cstddef>
#include <cstdint>

#include <hh/xstack.h>

namespace korvat {

class LinkTableView {
public:
    LinkTableView(XStack<uint16_t>& table, std::size_t n) : words(table.GetData()), n(n) {}

    std::size_t Size() const { return n; }
    uint16_t* Row(std::size_t i) { return words + i * n; }
    uint16_t& At(std::size_t i, std::size_t j) { return words[i * n + j]; }

    // ORs a mask for the pair (a, b) into the table.
    void Store(std::size_t a, std::size_t b, uint32_t mask)
    {
        At(a, b) = static_cast<uint16_t>(At(a, b) | (mask >> 16));
        At(b, a) = static_cast<uint16_t>(At(b, a) | (mask & 0xFFFF));
    }

    uint32_t Mask(std::size_t a, std::size_t b) const
    {
        return (uint32_t{words[a * n + b]} << 16) | words[b * n + a];
    }

private:
    uint16_t* words;
    std::size_t n;
};

} // namespace korvat
