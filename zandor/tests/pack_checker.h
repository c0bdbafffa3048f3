#pragma once
// Reads a closed pack straight from its files, with offsets of its own
// rather than the library's records, checks what must hold in every pack
// (each chain the same both ways and consistent with its owner, the
// counters in the header, document types, documents and page types, every
// record in its chains, the one-to-one page images, every text inside the
// data file, after the text before it), and gives what it holds.

#include <string>
#include <vector>

#include "pack_model.h"

namespace zandor_testing {

struct CheckedPack {
    PackModel content;
    std::vector<std::string> violations;
};

// `pack` is the main file's path; the other files lie beside it.
CheckedPack CheckPack(const std::string& pack);

} // namespace zandor_testing
