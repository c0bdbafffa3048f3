/*
 * Checks how a library name becomes a path in one folder, and that loading looks only there. The
 * folder is a setting shared by the whole program: tests set it, then pass nullptr to return to
 * the default, which the last test relies on.
 */
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/bar_library.h"

namespace {

TEST(BarLibrary, NamesMapToSharedObjectsBesideTheLibrary)
{
    BarSetLibraryFolder("/opt/engine/lib");
    struct Case {
        const char* name;
        const char* path;
    };
    // A .dll ending is dropped in either case, the rest keeps its case, and lib and .so are put
    // around it. Only the last ending goes: struct.ini.dll becomes libstruct.ini.so. An empty stem
    // or a name with a slash or backslash gives an empty path, so a name cannot lead out of the
    // folder.
    const Case cases[] = {
        {"azten32.dll", "/opt/engine/lib/libazten32.so"},
        {"AZTEN32.DLL", "/opt/engine/lib/libAZTEN32.so"},
        {"quillan", "/opt/engine/lib/libquillan.so"},
        {"struct.ini.dll", "/opt/engine/lib/libstruct.ini.so"},
        {"", ""},
        {".dll", ""},
        {"../azten32.dll", ""},
        {"c:\\bin\\azten32.dll", ""},
        {"/usr/lib/libz.so", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarLibraryPath(c.name), c.path) << c.name;
    EXPECT_EQ(BarBesideLibrary("struct.ini"), "/opt/engine/lib/struct.ini");
    BarSetLibraryFolder(nullptr);
}

TEST(BarLibrary, LoadsFromItsFolderAndNowhereElse)
{
    BarSetLibraryFolder(AZTEN_FOLDER);
    void* module = BarLoadLibrary("azten32.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(BarGetProcAddress(module, "waAztecEncode"), nullptr);
    EXPECT_EQ(BarGetProcAddress(module, "waAztecEncodeFile"), nullptr);
    BarFreeLibrary(module);

    // libc.so.6 is on every search path, but not in this folder.
    EXPECT_EQ(BarLoadLibrary("c.dll"), nullptr);
    BarSetLibraryFolder(nullptr);
    // A null module is accepted by both calls: the lookup gives nullptr and the release does
    // nothing harmful.
    EXPECT_EQ(BarGetProcAddress(nullptr, "waAztecEncode"), nullptr);
    BarFreeLibrary(nullptr);
}

TEST(BarLibrary, WithoutAFolderSetItIsTheFolderOfTheCode)
{
    // Linked statically into this test, the library's code lies in the
    // test program, so the folder is the program's.
    char self[4096] = {};
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(BarLibraryFolder(), std::filesystem::path(self).parent_path().string());
}

} // namespace
