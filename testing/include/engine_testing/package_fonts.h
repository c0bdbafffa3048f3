#pragma once
// The fonts of the package list (scripts/packages.txt) that the tests name
// and measure, and the only ones a test program sees (testing/fonts/):
// fonts-liberation2's metric twins of the Windows faces, fonts-urw-base35's
// faces of CFF and Type 1 outlines. Where a package's files are missing, a
// test that reads one fails naming the package, rather than go on with
// nothing in its hands, and so does every test that fails then
// (testing/fonts/missing_package_fonts.cpp): the faces it asked for by name
// were others.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace engine_testing {

struct PackageFontFolder {
    const char* package;
    const char* path;
};

inline constexpr PackageFontFolder kLiberationFonts{"fonts-liberation2", "/usr/share/fonts/truetype/liberation2"};
inline constexpr PackageFontFolder kUrwOpenTypeFonts{"fonts-urw-base35", "/usr/share/fonts/opentype/urw-base35"};
inline constexpr PackageFontFolder kUrwType1Fonts{"fonts-urw-base35", "/usr/share/fonts/type1/urw-base35"};
inline constexpr PackageFontFolder kPackageFontFolders[] = {kLiberationFonts, kUrwOpenTypeFonts, kUrwType1Fonts};

// What a test that needs `what` of `package`, which is missing, fails with.
inline std::string missingPackageFont(const std::string& what, const char* package)
{
    return what + " is missing (Debian: " + package + ", scripts/packages.txt)";
}

// Whether the folder holds nothing, or is not there: its package is not
// installed, or its files were taken away.
inline bool packageFolderIsEmpty(const PackageFontFolder& folder)
{
    std::error_code error;
    return std::filesystem::directory_iterator(folder.path, error) == std::filesystem::directory_iterator();
}

// The path of the package's font file `name`, which is there.
inline std::string packageFontFile(const PackageFontFolder& folder, const std::string& name)
{
    const std::string path = std::string(folder.path) + "/" + name;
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
