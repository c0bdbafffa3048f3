#include "codec.h"

#include <algorithm>
#include <array>

namespace imagekit {

namespace {

struct Named {
    FormatNumber format;
    const char* name;
};

constexpr std::array<Named, 17> kNames{{
    {format::Bmp, "BMP"},
    {format::BmpRle, "BMP RLE"},
    {format::Dcx, "DCX"},
    {format::Dib, "DIB"},
    {format::Gif, "GIF"},
    {format::Jpeg, "JPEG"},
    {format::JpegProgressive, "JPEG progressive"},
    {format::Pcx, "PCX"},
    {format::Tga, "TGA"},
    {format::Tiff, "TIFF"},
    {format::TiffPackBits, "TIFF PackBits"},
    {format::TiffHuffman, "TIFF Huffman"},
    {format::TiffG3, "TIFF G3"},
    {format::TiffG4, "TIFF G4"},
    {format::TiffJpeg, "TIFF JPEG"},
    {format::TiffLzw, "TIFF LZW"},
    {format::Png, "PNG"},
}};

} // namespace

const char* formatName(FormatNumber format)
{
    auto it = std::find_if(kNames.begin(), kNames.end(), [&](const Named& n) { return n.format == format; });
    return it == kNames.end() ? "" : it->name;
}

bool canRead(FormatNumber format)
{
    const auto* codec = detail::codecForKitNumber(kitNumberOf(format));
    return codec != nullptr && codec->decode != nullptr;
}

bool canWrite(FormatNumber format)
{
    const auto* codec = detail::codecForKitNumber(kitNumberOf(format));
    if (codec == nullptr || codec->encode == nullptr)
        return false;
    const auto subtypes = codec->writeSubtypes;
    return std::find(subtypes.begin(), subtypes.end(), subtypeOf(format)) != subtypes.end();
}

} // namespace imagekit
