// Stand-ins for the Aztec encoder, built twice:
// - TEST_AZTEN_NO_ENTRY: a library without waAztecEncode;
// - TEST_AZTEN_DRAWING: draws its text instead of encoding it, so a test
//   chooses the symbol's size and modules: `length` modules a row, a module
//   dark where the text holds 'X', every other row the negative; the rows
//   are `layers` (3 when 0). Every padding bit is set, as no real encoder
//   would, so that a copy which trusts the padding shows. It also has
//   waAztecEncodeFile, which keeps the path it was given.

#include <azten/azten.h>
#include <win/global_memory.h>

#include <cstring>
#include <string>

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef TEST_AZTEN_NO_ENTRY

TEST_EXPORT int waAztecEncodeFile(tagAztecEncodeParm*, const char*) { return 1; }

#endif

#ifdef TEST_AZTEN_DRAWING

namespace {

std::string gPicturePath;

bool Dark(const tagAztecEncodeParm& parm, int x, int y)
{
    return (parm.text[x] == 'X') != (y % 2 == 1);
}

} // namespace

TEST_EXPORT HGLOBAL waAztecEncode(tagAztecEncodeParm* parm, int32_t* height, int32_t* width, unsigned char** bits)
{
    if (parm->length <= 0)
        return nullptr;
    const int rows = parm->layers > 0 ? parm->layers : 3;
    const int rowBytes = AztecRowBytes(parm->length);
    HGLOBAL block = GlobalAlloc(GHND, static_cast<size_t>(rows) * rowBytes);
    auto* data = static_cast<unsigned char*>(GlobalLock(block));
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = data + y * rowBytes;
        for (int x = 0; x < rowBytes * 8; ++x)
            if (x >= parm->length || Dark(*parm, x, y))
                row[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
    }
    *height = rows;
    *width = parm->length;
    *bits = data;
    return block;
}

TEST_EXPORT int waAztecEncodeFile(tagAztecEncodeParm*, const char* path)
{
    gPicturePath = path;
    return 1;
}

TEST_EXPORT const char* testAztenPicturePath() { return gPicturePath.c_str(); }

#endif
