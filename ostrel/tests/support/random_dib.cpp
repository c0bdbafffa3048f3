/*
 * Draws sizes, bytes and corners from the engine the caller passes in, so each call advances that
 * engine and changes what later calls return.
 */
#include "support/random_dib.h"

#include <utility>

namespace ostrel_testing {

int RandomInt(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

DibPtr RandomDib(Random& random, int width, int height, int bits, bool topDown)
{
    DibPtr dib = MakeDib(width, topDown ? -height : height, bits, RandomInt(random, 0, 20000),
                         RandomInt(random, 0, 20000));
    // The fill starts after the header and whatever else precedes the pixel bits, which must stay
    // valid.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(dib.get()) + BitsOffsetOf(*dib);
    const uint64_t count = LayoutBytesOf(*dib) - BitsOffsetOf(*dib);
    for (uint64_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(random());
    return dib;
}

tagRect32 RandomZone(Random& random, int width, int height, int margin)
{
    // Corners are inclusive: width 10 and margin 2 give -2..11, so a zone may even miss the bitmap
    // entirely.
    int left = RandomInt(random, -margin, width - 1 + margin);
    int right = RandomInt(random, -margin, width - 1 + margin);
    int top = RandomInt(random, -margin, height - 1 + margin);
    int bottom = RandomInt(random, -margin, height - 1 + margin);
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return tagRect32{left, top, right, bottom};
}

} // namespace ostrel_testing
