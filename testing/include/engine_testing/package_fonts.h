#pragma once
// The fonts of the package list (scripts/packages.txt) that the tests name
// and measure, and the only ones a test program sees (testing/fonts/):
// fonts-liberation2's metric twins of the Windows faces, fonts-urw-base35's
// faces of CFF and Type 1 outlines. Where a package's files are missing, a
// test that reads one fails naming the package, rather than go on with
// nothing in its hands. A program that can ask fontconfig for a face checks
// at its start that each face below is whole and is what fontconfig gives
// (testing/fonts/damaged_package_fonts.cpp): fontconfig would quietly give
// another style of the family in place of a face missing or damaged, whose
// figures are not those the tests hold.

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace engine_testing {

struct PackageFontFolder {
    const char* package;
    const char* path;
};

inline constexpr PackageFontFolder kLiberationFonts{"fonts-liberation2", "/usr/share/fonts/truetype/liberation2"};
inline constexpr PackageFontFolder kUrwOpenTypeFonts{"fonts-urw-base35", "/usr/share/fonts/opentype/urw-base35"};
inline constexpr PackageFontFolder kUrwType1Fonts{"fonts-urw-base35", "/usr/share/fonts/type1/urw-base35"};
inline constexpr PackageFontFolder kPackageFontFolders[] = {kLiberationFonts, kUrwOpenTypeFonts, kUrwType1Fonts};

// A face of the package list that a test measures, or that fontconfig gives
// for a face the tests name: a Windows face's twin, and the family it gives
// for "serif", "sans-serif" and "monospace" (Qt's own default font among
// them).
struct PackageFace {
    PackageFontFolder folder;
    const char* file;
    const char* family;
    const char* style;
    // The Type 1 copy of a face, which tests read by its path, comes after
    // its OpenType one in fontconfig's choice.
    bool givenByFontconfig = true;
};

inline constexpr PackageFace kPackageFaces[] = {
    {kLiberationFonts, "LiberationSerif-Regular.ttf", "Liberation Serif", "Regular"},
    {kLiberationFonts, "LiberationSerif-Bold.ttf", "Liberation Serif", "Bold"},
    {kLiberationFonts, "LiberationSerif-Italic.ttf", "Liberation Serif", "Italic"},
    {kLiberationFonts, "LiberationSerif-BoldItalic.ttf", "Liberation Serif", "Bold Italic"},
    {kLiberationFonts, "LiberationSans-Regular.ttf", "Liberation Sans", "Regular"},
    {kLiberationFonts, "LiberationSans-Bold.ttf", "Liberation Sans", "Bold"},
    {kLiberationFonts, "LiberationSans-Italic.ttf", "Liberation Sans", "Italic"},
    {kLiberationFonts, "LiberationSans-BoldItalic.ttf", "Liberation Sans", "Bold Italic"},
    {kLiberationFonts, "LiberationMono-Regular.ttf", "Liberation Mono", "Regular"},
    {kLiberationFonts, "LiberationMono-Bold.ttf", "Liberation Mono", "Bold"},
    {kLiberationFonts, "LiberationMono-Italic.ttf", "Liberation Mono", "Italic"},
    {kLiberationFonts, "LiberationMono-BoldItalic.ttf", "Liberation Mono", "Bold Italic"},
    {kUrwOpenTypeFonts, "NimbusRoman-Regular.otf", "Nimbus Roman", "Regular"},
    {kUrwOpenTypeFonts, "NimbusRoman-Bold.otf", "Nimbus Roman", "Bold"},
    {kUrwOpenTypeFonts, "NimbusRoman-Italic.otf", "Nimbus Roman", "Italic"},
    {kUrwOpenTypeFonts, "NimbusRoman-BoldItalic.otf", "Nimbus Roman", "Bold Italic"},
    {kUrwOpenTypeFonts, "NimbusSans-Regular.otf", "Nimbus Sans", "Regular"},
    {kUrwOpenTypeFonts, "NimbusSans-Bold.otf", "Nimbus Sans", "Bold"},
    {kUrwOpenTypeFonts, "NimbusSans-Italic.otf", "Nimbus Sans", "Italic"},
    {kUrwOpenTypeFonts, "NimbusSans-BoldItalic.otf", "Nimbus Sans", "Bold Italic"},
    {kUrwOpenTypeFonts, "NimbusMonoPS-Regular.otf", "Nimbus Mono PS", "Regular"},
    {kUrwOpenTypeFonts, "NimbusMonoPS-Bold.otf", "Nimbus Mono PS", "Bold"},
    {kUrwOpenTypeFonts, "NimbusMonoPS-Italic.otf", "Nimbus Mono PS", "Italic"},
    {kUrwOpenTypeFonts, "NimbusMonoPS-BoldItalic.otf", "Nimbus Mono PS", "Bold Italic"},
    {kUrwType1Fonts, "NimbusRoman-Regular.t1", "Nimbus Roman", "Regular", false},
};

// The path of the package's font file `name`.
inline std::string packageFontPath(const PackageFontFolder& folder, const std::string& name)
{
    return std::string(folder.path) + "/" + name;
}

inline std::string packageFacePath(const PackageFace& face)
{
    return packageFontPath(face.folder, face.file);
}

// What a test that needs `what` of `package`, which is `wrong` (missing,
// empty, cut short, another face), fails with.
inline std::string packageFontProblem(const std::string& what, const std::string& wrong, const char* package)
{
    return what + " " + wrong + " (Debian: " + package + ", scripts/packages.txt)";
}

inline std::string missingPackageFont(const std::string& what, const char* package)
{
    return packageFontProblem(what, "is missing", package);
}

// The path of the package's font file `name`, which is there.
inline std::string packageFontFile(const PackageFontFolder& folder, const std::string& name)
{
    const std::string path = packageFontPath(folder, name);
    if (!std::ifstream(path, std::ios::binary))
        throw std::runtime_error(missingPackageFont(path, folder.package));
    return path;
}

// The bytes of the package's font file `name`; a file that is missing,
// cannot be read or is empty fails the same way.
inline std::string packageFontBytes(const PackageFontFolder& folder, const std::string& name)
{
    const std::string path = packageFontFile(folder, name);
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        throw std::runtime_error(missingPackageFont(path, folder.package));
    return bytes;
}

} // namespace engine_testing
