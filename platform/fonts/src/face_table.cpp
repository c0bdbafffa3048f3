/*
 * Keeps the figures of font faces in a process-wide map, keyed by where each face lies. A lookup
 * that misses opens the file through one shared FreeType library, copies the figures out, closes
 * the face and stores the result for later lookups. The library, the map and the counters are
 * function-local statics made on first use.
 */
#include "face_table.h"

#include <cstdio>
#include <map>
#include <memory>

namespace fonts::detail {

namespace {

FT_Library library()
{
    // The lambda runs once, so a failed start is remembered as null and not tried again.
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        return FT_Init_FreeType(&created) == 0 ? created : nullptr;
    }();
    return instance;
}

FileKind kindOfFile(const std::string& path)
{
    unsigned char head[4] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return FileKind::Other;
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return KindOfFontBytes(head, got);
}

std::unique_ptr<KnownFace> readFace(const FaceLocation& location)
{
    FT_Library ft = library();
    FT_Face face = nullptr;
    if (!ft || FT_New_Face(ft, location.path.c_str(), location.index, &face) != 0)
        return nullptr;
    ++Counters().facesOpened;
    std::optional<FaceData> data = DescribeFace(face);
    FT_Done_Face(face);
    if (!data)
        return nullptr;
    auto known = std::make_unique<KnownFace>();
    known->location = location;
    known->fileKind = kindOfFile(location.path);
    known->data = std::move(*data);
    return known;
}

} // namespace

const KnownFace* FindFace(const FaceLocation& location)
{
    static std::map<FaceLocation, std::unique_ptr<KnownFace>> faces;
    if (auto known = faces.find(location); known != faces.end())
        return known->second.get();
    std::unique_ptr<KnownFace> face = readFace(location);
    if (!face)
        return nullptr;
    // The map owns the face and no code erases entries, which keeps the returned pointers valid.
    return faces.emplace(location, std::move(face)).first->second.get();
}

DWORD EmbeddingFlags(const KnownFace& face)
{
    // Both halves matter: CFF outlines in an sfnt fail the second, TrueType outlines in a
    // collection fail the first.
    const bool fontFile2 = face.fileKind == FileKind::Sfnt && face.data.trueTypeOutlines;
    return fontFile2 ? 0 : NTM_TYPE1;
}

FontServiceCounters& Counters()
{
    static FontServiceCounters counters;
    return counters;
}

bool FreeTypeAvailable()
{
    return library() != nullptr;
}

} // namespace fonts::detail
