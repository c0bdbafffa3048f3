#include "codec.h"

#include <algorithm>
#include <array>

namespace imagekit::detail {

namespace {

// TGA has no signature and DIB only a weak one: they come last so that no
// format with a real signature is ever taken for them.
constexpr std::array<const Codec*, 9> kCodecs{
    &tiffCodec, &jpegCodec, &pngCodec, &gifCodec, &bmpCodec, &dcxCodec, &pcxCodec, &dibCodec, &tgaCodec,
};

} // namespace

std::span<const Codec* const> allCodecs() { return kCodecs; }

const Codec* codecForKitNumber(uint16_t kitNumber)
{
    auto it = std::find_if(kCodecs.begin(), kCodecs.end(),
                           [&](const Codec* c) { return kitNumberOf(c->format) == kitNumber; });
    return it == kCodecs.end() ? nullptr : *it;
}

const Codec* codecForContent(Bytes data)
{
    auto it = std::find_if(kCodecs.begin(), kCodecs.end(), [&](const Codec* c) { return c->matches(data); });
    return it == kCodecs.end() ? nullptr : *it;
}

} // namespace imagekit::detail
