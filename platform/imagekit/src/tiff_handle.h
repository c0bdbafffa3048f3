#pragma once
// An open libtiff handle over bytes in memory. libtiff's messages are caught
// by per-handle handlers: errors become the failure's text, warnings go to
// the kit's error list; nothing reaches stderr.

#include "bytes.h"

#include <imagekit/error.h>
#include <imagekit/image.h>

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace imagekit::detail {

inline constexpr const char* kTiffModule = "tiff";

// The bytes libtiff reads from or writes to, and what it said meanwhile.
struct TiffStream {
    Bytes input;
    std::vector<uint8_t>* output = nullptr;
    uint64_t position = 0;
    // Non-zero: the directory the header's link is shown to point at (see Tiff::atPage).
    uint64_t firstDirectory = 0;
    std::string firstError;
    std::vector<std::string> warnings;
    bool shortRead = false; // libtiff wanted bytes past the end: the file is cut

    uint64_t size() const { return output ? output->size() : input.size(); }
};

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// One open TIFF over a TiffStream; the warnings it gathered reach the error list when it ends.
class Tiff {
public:
    // Reads `input` (its first directory read) or writes into `output`.
    Tiff(Bytes input, std::vector<uint8_t>* output, const Limits& limits);
    ~Tiff();
    Tiff(const Tiff&) = delete;
    Tiff& operator=(const Tiff&) = delete;

    // Reads `input` at the directory that starts at `directory`: libtiff is
    // shown the header's link to the first directory pointing there, so that
    // it reads that directory alone instead of walking the chain from the
    // first one to it, which would make reading every page of a file cost
    // the square of its pages.
    static std::unique_ptr<Tiff> atPage(Bytes input, uint64_t directory, const Limits& limits);

    TIFF* get() const { return tif_.get(); }
    uint64_t size() const { return stream_.size(); }
    // libtiff carries on past some cut structures (a lost colour map turns a
    // palette page grey); a short read anywhere fails the call instead.
    bool cut() const { return stream_.shortRead; }
    explicit operator bool() const { return tif_ != nullptr; }
    // Flushes a TIFF being written; false when libtiff reported an error.
    bool finish();

    Error failure(ErrorCode code, const std::string& what, int line = __builtin_LINE()) const;

private:
    Tiff(Bytes input, uint64_t directory, const Limits& limits);
    void open(const char* mode, const Limits& limits);

    TiffStream stream_;
    std::unique_ptr<TIFF, TiffCloser> tif_;
};

} // namespace imagekit::detail
