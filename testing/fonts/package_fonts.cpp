// Every test program sees the fonts of the package list and no others,
// under the system's rules and not the user's. The faces and figures the
// tests hold are those of these packages, and a desktop has more that
// fontconfig would give for the faces the tests name: an older Liberation
// beside the newer, the Windows faces under their own names, fonts of the
// user's, and the user's own aliases, in their files of rules or through
// fontconfig's settings in the environment. Set before main, so that
// fontconfig reads it wherever the program first asks for a font (the font
// services, Qt) and every tool the program starts inherits it.
//
// The configuration is written as the program starts, with the system's
// rules as they stand then (engine_testing/fontconfig_file.h); programs
// that start together write the same bytes, and only where they changed.

#include "common/replace_file.h"
#include "engine_testing/fontconfig_file.h"
#include "engine_testing/package_fonts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string packageFontsConfiguration()
{
    std::vector<std::string> folders;
    for (const engine_testing::PackageFontFolder& folder : engine_testing::kPackageFontFolders)
        folders.push_back(folder.path);
    return engine_testing::fontconfigConfiguration({.cacheFolders = {ENGINE_TEST_FONT_CACHE, "/var/cache/fontconfig"},
                                                    .systemRules = true,
                                                    .fontFolders = folders});
}

bool sameText(const char* path, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    return in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == text;
}

// Where the configuration cannot be written, the program says why and goes
// on with the one written before.
void writePackageFonts()
{
    try {
        const std::string text = packageFontsConfiguration();
        if (sameText(ENGINE_TEST_FONTS, text))
            return;
        if (const int error = common::replaceFile(ENGINE_TEST_FONTS, text))
            std::fprintf(stderr, "the tests' fonts: cannot write %s: %s\n", ENGINE_TEST_FONTS, std::strerror(error));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the tests' fonts: %s\n", error.what());
    }
}

// What fontconfig reads of the environment beside FONTCONFIG_FILE
// (fonts-conf(5)): the folders where a file of rules named without a folder
// is looked for first (the system's rules include the administrator's
// local.conf so, and it is to be found in the system's folder), a root put
// before every path, the language a query prefers, debugging output mixed
// into a tool's, how the caches are read and the time that stands for a
// folder's, by which fontconfig judges whether its cache still holds.
constexpr const char* kUserFontconfigSettings[] = {"FONTCONFIG_PATH",  "FONTCONFIG_SYSROOT",  "FC_LANG",
                                                   "FC_DEBUG",         "FC_DBG_MATCH_FILTER", "FONTCONFIG_USE_MMAP",
                                                   "SOURCE_DATE_EPOCH"};

bool usePackageFonts()
{
    for (const char* setting : kUserFontconfigSettings)
        ::unsetenv(setting);
    writePackageFonts();
    return ::setenv("FONTCONFIG_FILE", ENGINE_TEST_FONTS, 1) == 0;
}

[[maybe_unused]] const bool kPackageFonts = usePackageFonts();

} // namespace
