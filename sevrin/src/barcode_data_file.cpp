#include "barcode_data_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace sevrin {

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::vector<char> Template(const std::string& text)
{
    return {text.c_str(), text.c_str() + text.size() + 1};
}

} // namespace

BarcodeDataFile::BarcodeDataFile(std::string_view bytes)
{
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error_ = "no temp folder: " + ec.message();
        return;
    }
    std::vector<char> folder = Template((temp / "sevrin-barcode-XXXXXX").string());
    if (::mkdtemp(folder.data()) == nullptr) {
        error_ = std::string(folder.data()) + ": " + std::strerror(errno);
        return;
    }
    folder_ = folder.data();
    std::vector<char> file = Template(folder_ + "/data-XXXXXX");
    const int fd = ::mkstemp(file.data());
    if (fd < 0) {
        error_ = std::string(file.data()) + ": " + std::strerror(errno);
        return;
    }
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    const std::string name = file.data();
    if (!written || !closed) {
        ::unlink(name.c_str());
        error_ = name + ": " + std::strerror(written ? errno : writeErrno);
        return;
    }
    path_ = name;
}

BarcodeDataFile::~BarcodeDataFile()
{
    if (!path_.empty())
        ::unlink(path_.c_str());
    if (!folder_.empty())
        ::rmdir(folder_.c_str());
}

} // namespace sevrin
