#include "payload.h"

#include "pdf417/pdf417.h"

#include <baslo/baslo.h>

namespace pdf417 {

namespace {

// Closes the handle on every way out.
class DataFile {
public:
    explicit DataFile(const std::string& path) : handle_(basloOpen(path.c_str(), BASLO_O_RDONLY | BASLO_O_BINARY, 0)) {}
    ~DataFile()
    {
        if (handle_ != -1)
            basloClose(handle_);
    }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool isOpen() const { return handle_ != -1; }

    // Fills buffer up to its size or the end of the file: bytes read, or -1.
    int ReadUpTo(std::vector<uint8_t>& buffer)
    {
        size_t filled = 0;
        while (filled < buffer.size()) {
            const int count =
                basloRead(handle_, buffer.data() + filled, static_cast<unsigned int>(buffer.size() - filled));
            if (count < 0)
                return -1;
            if (count == 0)
                break;
            filled += static_cast<size_t>(count);
        }
        return static_cast<int>(filled);
    }

private:
    int handle_;
};

} // namespace

std::optional<std::vector<uint8_t>> ReadPayload(const std::string& path, std::string* why)
{
    DataFile file(path);
    if (!file.isOpen()) {
        *why = "cannot open data file \"" + path + "\"";
        return std::nullopt;
    }
    // One byte more than the bound tells an over-long file from a full one.
    std::vector<uint8_t> bytes(PDF417_MAX_PAYLOAD + 1);
    const int count = file.ReadUpTo(bytes);
    if (count < 0) {
        *why = "cannot read data file \"" + path + "\"";
        return std::nullopt;
    }
    if (count > PDF417_MAX_PAYLOAD) {
        *why = "data file \"" + path + "\" holds more than " + std::to_string(PDF417_MAX_PAYLOAD) +
               " bytes, more than a PDF417 symbol can carry";
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(count));
    return bytes;
}

} // namespace pdf417
