#pragma once
// The file that carries a barcode's text to the encoder: a unique file in a
// folder of its own under the system temp folder (mode 0700), so no other
// process or user reads or replaces it, removed with its folder when this
// object goes.

#include <string>
#include <string_view>

namespace sevrin {

class BarcodeDataFile {
public:
    // Writes the bytes as they stand. On failure path() is empty and error()
    // says why.
    explicit BarcodeDataFile(std::string_view bytes);
    ~BarcodeDataFile();
    BarcodeDataFile(const BarcodeDataFile&) = delete;
    BarcodeDataFile& operator=(const BarcodeDataFile&) = delete;

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string folder_;
    std::string path_;
    std::string error_;
};

} // namespace sevrin
