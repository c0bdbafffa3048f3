#pragma once
// What the font services keep for the whole process, beyond the Windows
// calls: the compressed font programs that PDF documents embed, the counters
// that show the caches at work, and the choice of fontconfig configuration.

#include "fonts/font_services.h"
#include "fonts_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fonts {

// A font file as a PDF embeds it: its size and its zlib form (what zlib's
// compress gives, the FlateDecode filter's input).
struct FontProgram {
    uint32_t length1 = 0;
    std::string packed;
};

// The selected face's file, compressed once per process: the result is kept
// under the file's path, size and modification time and handed out again
// while all three stay the same. NULL where GetFontData would fail.
FONTS_EXPORT std::shared_ptr<const FontProgram> GetFontProgram(HDC dc);

struct FontServiceCounters {
    int64_t facesOpened = 0;        // font files opened by FreeType
    int64_t programsCompressed = 0; // font files read and compressed
    int64_t programsReused = 0;     // GetFontProgram answered from the cache
};
FONTS_EXPORT FontServiceCounters GetFontServiceCounters();

// Resolves faces through the fontconfig configuration file given instead of
// the system's (NULL goes back to the system's). For tests and installations
// with fonts of their own. Faces already open stay open; names are matched
// anew. False, with the configuration unchanged, when the file does not load.
FONTS_EXPORT bool UseFontConfiguration(const char* configFile);

} // namespace fonts
