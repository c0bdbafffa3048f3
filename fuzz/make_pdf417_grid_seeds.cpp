// Writes the seeds of trelbis_pdf417_grid into the current folder: the
// module map of a small symbol, and pages of it at 1 (bottom-up), 8 and 24
// bits; and an 8-bit page of a symbol one column wide, of 3-pixel modules,
// with the module the locator measures (too narrow for three codeword
// periods of the largest module). Not part of the build:
//   g++ -std=c++20 fuzz/make_pdf417_grid_seeds.cpp -lzint -o /tmp/seeds && /tmp/seeds
#include <zint.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>
static bool Mod(zint_symbol* s, int r, int c) { return (s->encoded_data[r][c >> 3] >> (c & 7)) & 1; }
// A page of the symbol: m-pixel modules, rows rh pixels high, a quiet zone
// around; `located` the module the locator measured.
static void Page(zint_symbol* s, const std::string& name, int depth, int m, int rh, int quiet, int located)
{
    const int w = s->width * m + 2 * quiet, h = s->rows * rh + 2 * quiet;
    fprintf(stderr, "%s: rows %d width %d -> %d x %d\n", name.c_str(), s->rows, s->width, w, h);
    std::vector<unsigned char> p{1, (unsigned char)depth, (unsigned char)(w & 255), (unsigned char)(w >> 8),
                                 (unsigned char)(h & 255), (unsigned char)(h >> 8), 0, (unsigned char)(located << 1)};
    int rect[4] = {quiet, quiet, w - quiet - 1, h - quiet - 1};
    for (int v : rect) { p.push_back(v & 255); p.push_back((v >> 8) & 255); }
    for (int y = 0; y < h; ++y) for (int x = 0; x < w; ++x) {
        int c = (x - quiet) / m, r = (y - quiet) / rh;
        bool dark = x >= quiet && y >= quiet && c < s->width && r < s->rows && Mod(s, r, c);
        p.push_back(dark ? 20 : 235);
    }
    FILE* f = fopen(name.c_str(), "wb"); fwrite(p.data(), 1, p.size(), f); fclose(f);
}
int main(int argc, char** argv)
{
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_PDF417; s->option_1 = 3; s->option_2 = 2;
    ZBarcode_Encode(s, (const unsigned char*)"SEED|1|", 7);
    const int q = 2;
    std::vector<unsigned char> map{0, (unsigned char)s->rows};
    int cols = s->width + 2 * q; map.push_back(cols & 255); map.push_back(cols >> 8);
    for (int r = 0; r < s->rows; ++r) for (int c = -q; c < s->width + q; ++c)
        map.push_back(c >= 0 && c < s->width && Mod(s, r, c) ? 0x10 : 0xF0);
    FILE* f = fopen("map", "wb"); fwrite(map.data(), 1, map.size(), f); fclose(f);
    for (int depth : {1, 6, 2})
        Page(s, depth == 1 ? "page8" : depth == 6 ? "page1_bottom_up" : "page24", depth, 4, 8, 40, 0);
    zint_symbol* narrow = ZBarcode_Create();
    narrow->symbology = BARCODE_PDF417; narrow->option_1 = 2; narrow->option_2 = 1;
    ZBarcode_Encode(narrow, (const unsigned char*)"NARROW", 6);
    Page(narrow, "page8_narrow", 1, 3, 9, 20, 3);
}
