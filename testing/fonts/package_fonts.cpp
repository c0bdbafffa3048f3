// Every test program sees the fonts of the package list and no others. The
// faces and figures the tests hold are those of these packages, and a
// desktop has more that fontconfig would give for the faces the tests name:
// an older Liberation beside the newer, the Windows faces under their own
// names, fonts of the user's. Set before main, so that fontconfig reads it
// wherever the program first asks for a font (the font services, Qt) and
// every tool the program starts inherits it.

#include <cstdlib>

namespace {

[[maybe_unused]] const bool kPackageFonts = ::setenv("FONTCONFIG_FILE", ENGINE_TEST_FONTS, 1) == 0;

} // namespace
