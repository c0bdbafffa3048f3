/*
 * Reads whole font files and keeps a compressed copy for each path. Both entry points measure the
 * file first, refuse it by size before any buffer is made, then read exactly the measured bytes
 * and judge the font kind from the content. The compressed copy is stored with the size and
 * modification time taken before the read, so a later request with an equal stamp skips both
 * reading and compressing.
 */
#include "font_file.h"

#include "face_data.h"
#include "face_table.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <map>

namespace fonts::detail {

namespace {

struct FileStamp {
    std::uintmax_t size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link to a regular file passes, while a folder or a pipe is refused.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<std::uintmax_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

std::optional<std::string> readExactly(const std::string& path, std::uintmax_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string bytes(size, '\0');
    const std::size_t got = size ? std::fread(bytes.data(), 1, size, file) : 0;
    // One more byte would mean the file grew since it was measured.
    const bool atEnd = std::fgetc(file) == EOF;
    std::fclose(file);
    if (got != size || !atEnd)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> readFontBytes(const std::string& path, const FileStamp& stamp)
{
    if (stamp.size > kMaxFontFileSize)
        return std::nullopt;
    std::optional<std::string> bytes = readExactly(path, stamp.size);
    if (!bytes)
        return std::nullopt;
    const auto* head = reinterpret_cast<const unsigned char*>(bytes->data());
    if (KindOfFontBytes(head, bytes->size()) == FileKind::Other)
        return std::nullopt;
    return bytes;
}

// zlib's compress at its default level: the same bytes the PDF streams of
// the object model make of any body.
std::optional<std::string> compressBytes(const std::string& bytes)
{
    // compressBound gives the worst case for this length, so compress has room enough. It writes
    // the real length back into packedSize, and the resize below cuts the unused tail.
    uLongf packedSize = compressBound(bytes.size());
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(bytes.data()), bytes.size())
        != Z_OK)
        return std::nullopt;
    packed.resize(packedSize);
    return packed;
}

struct CachedProgram {
    FileStamp stamp;
    std::shared_ptr<const FontProgram> program;
};

} // namespace

std::optional<std::string> ReadFontFile(const std::string& path)
{
    const std::optional<FileStamp> stamp = stampOf(path);
    return stamp ? readFontBytes(path, *stamp) : std::nullopt;
}

std::shared_ptr<const FontProgram> CompressedFontFile(const std::string& path)
{
    static std::map<std::string, CachedProgram> programs;
    const std::optional<FileStamp> stamp = stampOf(path);
    if (!stamp)
        return nullptr;
    // Equality covers size, seconds and nanoseconds, so a file that was merely touched is
    // compressed again too.
    if (auto cached = programs.find(path); cached != programs.end() && cached->second.stamp == *stamp) {
        ++Counters().programsReused;
        return cached->second.program;
    }
    const std::optional<std::string> bytes = readFontBytes(path, *stamp);
    if (!bytes)
        return nullptr;
    std::optional<std::string> packed = compressBytes(*bytes);
    if (!packed)
        return nullptr;
    ++Counters().programsCompressed;
    auto program = std::make_shared<FontProgram>();
    // The size limit of 64 MiB keeps this cast from losing bits.
    program->length1 = static_cast<uint32_t>(bytes->size());
    program->packed = std::move(*packed);
    // Replaces the entry of an older file version; callers that still hold the old program keep it
    // alive through their shared_ptr.
    programs[path] = CachedProgram{*stamp, program};
    return program;
}

} // namespace fonts::detail
