#pragma once
// Small helpers of the pool and stack tests: byte vectors written through
// BinFile into a scratch folder and the file's bytes read back.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine_testing/scratch_dir.h"
#include "grulen/bin_file.h"

namespace grulen_testing {

using Bytes = std::vector<unsigned char>;

inline Bytes bytesOf(const char* text, std::size_t n)
{
    return Bytes(text, text + n);
}

// Little-endian 32-bit value, as the file forms hold counts.
inline void appendU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The file's bytes after write() had it open in write mode.
inline Bytes writtenBy(const engine_testing::ScratchDir& scratch, const std::function<void(BinFile&)>& write)
{
    const std::string path = scratch.file("written.bin");
    {
        BinFile f(path.c_str(), OP_WRITE);
        write(f);
    }
    return engine_testing::readBytes(path);
}

// A file holding bytes, opened for reading.
inline std::string fileOf(const engine_testing::ScratchDir& scratch, const Bytes& bytes)
{
    const std::string path = scratch.file("input.bin");
    engine_testing::writeBytes(path, bytes);
    return path;
}

} // namespace grulen_testing
