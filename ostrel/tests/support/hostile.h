#pragma once
// Bitmap arguments that every export must refuse with its failure value,
// without reading or writing outside what it was given: broken headers,
// sizes that only fit when computed in 32 bits, blocks too short for their
// rows, and pointers that are not the start of a live block.
//
// Each case is made for the depth an export wants, so that only the fault
// itself stands between the export and success. Whole() makes the same
// bitmap without a fault, as the control that shows an export would accept
// it. A test runs every case through every export (see hostile_test.cpp).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ostrel/dib_info.h"
#include "win/types.h"

namespace ostrel_testing {

// A hostile argument and the memory behind it, released as it was taken.
class HostileDib {
public:
    static HostileDib InGlobalBlock(uint64_t bytes, uint64_t offset = 0);
    static HostileDib InMalloc(uint64_t bytes);

    HostileDib(HostileDib&& other) noexcept;
    HostileDib& operator=(HostileDib&&) = delete;
    ~HostileDib();

    DibInfo* get() const { return dib_; }
    DibInfo& header() const { return *dib_; }

    // Every byte of the memory behind it, to show that nothing was written.
    std::string Snapshot() const;

private:
    HostileDib() = default;

    uint8_t* memory_ = nullptr;
    uint64_t bytes_ = 0;
    HGLOBAL block_ = nullptr; // null: memory_ is from malloc
    DibInfo* dib_ = nullptr;
};

struct HostileCase {
    std::string name;
    std::function<HostileDib(int bits)> make;
};

const std::vector<HostileCase>& HostileCases();

// The base every case starts from, with no fault: 13 x 5 pixels, bottom-up,
// of `bits` bits, random pixels; a whole bitmap at the start of its block.
HostileDib Whole(int bits);

} // namespace ostrel_testing
