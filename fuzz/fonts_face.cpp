// libFuzzer entry: whatever bytes come in are a font file. FreeType opens its
// first faces, and the font services read each face's figures and scale them
// to the heights the converter uses, as they do for every installed font.
// (The seed corpus's own generator script is a seed too: bytes that are no
// font at all.)

#include <cstddef>
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "face_data.h"
#include "face_metrics.h"

namespace {

FT_Library library()
{
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        return FT_Init_FreeType(&created) == 0 ? created : nullptr;
    }();
    return instance;
}

void measure(const fonts::detail::KnownFace& face)
{
    for (const LONG height : {-1000, -65536, 0, 1, 11, 65536}) {
        LOGFONTA logFont{};
        logFont.lfHeight = height;
        logFont.lfItalic = height > 0;
        (void)fonts::detail::OutlineMetricsOf(face, logFont);
        (void)fonts::detail::NewTextMetricsOf(face, logFont);
        for (int code = 0; code < 256; ++code)
            (void)fonts::detail::CharWidthOf(face.data, logFont, static_cast<unsigned char>(code));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace fonts::detail;
    if (!library())
        return 0;
    for (FT_Long index = 0; index < 2; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library(), data, static_cast<FT_Long>(size), index, &face) != 0)
            break;
        const FT_Long faces = face->num_faces;
        std::optional<FaceData> described = DescribeFace(face);
        FT_Done_Face(face);
        if (described) {
            KnownFace known;
            known.fileKind = KindOfFontBytes(data, size);
            known.data = *described;
            measure(known);
        }
        if (index + 1 >= faces)
            break;
    }
    return 0;
}
