#pragma once
// Watches the system calls under BinFile: the size asked of every read and
// write, for the tests that pin how blocks are cut into chunks.

#include <vector>

#include "host.h"

namespace grulen_testing {

class FileSpy {
public:
    FileSpy() : saved_(grulen::detail::fileServices())
    {
        saved() = saved_;
        reads().clear();
        writes().clear();
        auto& io = grulen::detail::fileServices();
        io.read = [](int handle, void* buffer, unsigned count) {
            reads().push_back(count);
            return saved().read(handle, buffer, count);
        };
        io.write = [](int handle, const void* buffer, unsigned count) {
            writes().push_back(count);
            return saved().write(handle, buffer, count);
        };
    }
    ~FileSpy() { grulen::detail::fileServices() = saved_; }
    FileSpy(const FileSpy&) = delete;
    FileSpy& operator=(const FileSpy&) = delete;

    static std::vector<unsigned>& reads()
    {
        static std::vector<unsigned> sizes;
        return sizes;
    }
    static std::vector<unsigned>& writes()
    {
        static std::vector<unsigned> sizes;
        return sizes;
    }

private:
    static grulen::detail::FileServices& saved()
    {
        static grulen::detail::FileServices services;
        return services;
    }
    grulen::detail::FileServices saved_;
};

} // namespace grulen_testing
