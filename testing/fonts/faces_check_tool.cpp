// Checks the package list's faces (engine_testing/package_fonts.h) as a test
// program sees them: each file is there, whole and the face it should be,
// and fontconfig, under the configuration the program hands on
// (FONTCONFIG_FILE), gives it for its family and style. Prints a line for
// each fault, naming the file and its package, and ends with 1 where there
// is one. A test program that can ask fontconfig for a face runs it as it
// starts (damaged_package_fonts.cpp); a tool of its own, so that a program
// that has no fontconfig of its own gets none from the check.

#include "engine_testing/package_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using engine_testing::PackageFace;

// How many tables the file's own directory lists, where it is an sfnt
// (TrueType or OpenType): a 16-bit count after the 4-byte version, read
// through the face FreeType already holds open (tag 0: the whole file).
std::optional<unsigned> listedTables(FT_Face loaded)
{
    FT_Byte head[2] = {};
    FT_ULong length = sizeof head;
    if (FT_Load_Sfnt_Table(loaded, 0, 4, head, &length) != 0)
        return std::nullopt;
    return head[0] << 8 | head[1];
}

// FreeType leaves out, without a word, a table that runs past the end of
// the file: a file cut short holds fewer tables than its directory lists.
std::optional<std::string> cutShort(FT_Face loaded)
{
    if (!FT_IS_SFNT(loaded))
        return std::nullopt;
    FT_ULong read = 0;
    FT_Sfnt_Table_Info(loaded, 0, nullptr, &read);
    const std::optional<unsigned> listed = listedTables(loaded);
    if (listed && read == *listed)
        return std::nullopt;
    return "is cut short: " + std::to_string(read) + " of the " + std::to_string(listed.value_or(0)) +
           " tables it lists are in it";
}

std::optional<std::string> fileFault(FT_Library library, const PackageFace& face)
{
    const std::string path = packageFacePath(face);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return "is missing";
    if (status.st_size == 0)
        return "is empty";
    FT_Face loaded = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &loaded) != 0)
        return "is damaged: it is not a font FreeType can read";
    std::optional<std::string> fault = cutShort(loaded);
    const std::string family = loaded->family_name ? loaded->family_name : "";
    const std::string style = loaded->style_name ? loaded->style_name : "";
    if (!fault && (family != face.family || style != face.style))
        fault = "is not " + std::string(face.family) + " " + face.style + " but " + family + " " + style;
    FT_Done_Face(loaded);
    return fault;
}

// The file fontconfig gives for the face's family and style, as a program
// asks for it; empty when it gives none.
std::string givenFile(FcConfig* config, const PackageFace& face)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(face.style));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    std::string given;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        given = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return given;
}

std::optional<std::string> fault(FT_Library library, FcConfig* config, const PackageFace& face)
{
    if (std::optional<std::string> wrong = fileFault(library, face))
        return wrong;
    if (!face.givenByFontconfig)
        return std::nullopt;
    const std::string given = givenFile(config, face);
    if (given == packageFacePath(face))
        return std::nullopt;
    return "is not what fontconfig gives for " + std::string(face.family) + " " + face.style + ": it gives " +
           (given.empty() ? "nothing" : given);
}

} // namespace

int main()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType cannot start\n");
        return 2;
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        std::fprintf(stderr, "fontconfig cannot load its configuration\n");
        FT_Done_FreeType(library);
        return 2;
    }
    int faults = 0;
    for (const PackageFace& face : engine_testing::kPackageFaces)
        if (const std::optional<std::string> wrong = fault(library, config, face)) {
            std::printf("%s\n",
                        engine_testing::packageFontProblem(packageFacePath(face), *wrong, face.folder.package).c_str());
            ++faults;
        }
    FcConfigDestroy(config);
    FcFini();
    FT_Done_FreeType(library);
    return faults ? 1 : 0;
}
