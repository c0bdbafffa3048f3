/* FreeType names its headers by macros; any other such header is hidden. */
#include <ft2build.h>
#include FT_FREETYPE_H
#define HIGH_HEADER "../high/high.h"
#include HIGH_HEADER

int macro(void) { return high(); }
