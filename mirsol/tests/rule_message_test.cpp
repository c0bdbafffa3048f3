/*
 * Checks how the message texts of rules are loaded from a shared library and read by number. The
 * folder and the loaded library are state of the whole process, so a test sets the folder, loads,
 * reads the texts, and the fixture undoes both. Without a loaded library each number gives an
 * empty text, not an error. The last test goes past the loader and calls the library's exported
 * function directly, to check how it fills a buffer.
 */
#include "rules/rule_message.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <engine_testing/scratch_dir.h>

#include "cp1251_text.h"
#include "text_files.h"

namespace {

using mirsol_testing::W;

// Points the loader at a folder for one test and frees what it loaded.
class MessageLibraryTest : public ::testing::Test {
protected:
    ~MessageLibraryTest() override
    {
        // Both settings outlive the test object, so they are reset here; the test of the default
        // folder relies on no earlier folder being left behind.
        FreeMessageLibrary();
        SetMessageLibraryFolder(nullptr);
    }
    engine_testing::ScratchDir scratch;
};

TEST_F(MessageLibraryTest, GivesTheNineTextsFromTheLibrary)
{
    SetMessageLibraryFolder(MESSAGE_LIBRARY_FOLDER);
    ASSERT_EQ(LoadMessageLibrary(), 1);
    EXPECT_EQ(RuleMessage(1), W("Значение вне допустимого диапазона"));
    EXPECT_EQ(RuleMessage(3), W("Поле должно быть заполнено"));
    EXPECT_EQ(RuleMessage(6), W("Слишком длинное значение"));
    std::set<std::string> texts;
    for (int n = 1; n <= 9; ++n) {
        // The text is copied because the next call writes over the same buffer.
        const std::string text = RuleMessage(n);
        EXPECT_FALSE(text.empty()) << n;
        EXPECT_LT(text.size(), 256u);
        texts.insert(text);
    }
    // A set drops duplicates, so nine entries mean that no two numbers share a text.
    EXPECT_EQ(texts.size(), 9u) << "one text per kind of rule";
    EXPECT_STREQ(RuleMessage(0), "");
    EXPECT_STREQ(RuleMessage(10), "");
    EXPECT_STREQ(RuleMessage(-1), "");
    // This compares the returned pointers, not the characters: both calls must give the same
    // address.
    EXPECT_EQ(RuleMessage(1), RuleMessage(2)) << "one buffer, overwritten by each call";

    ASSERT_EQ(LoadMessageLibrary(), 1) << "loading again frees the first";
    EXPECT_EQ(RuleMessage(3), W("Поле должно быть заполнено"));
    FreeMessageLibrary();
    EXPECT_STREQ(RuleMessage(3), "");
}

TEST_F(MessageLibraryTest, TextsAreEmptyWithoutTheLibrary)
{
    SetMessageLibraryFolder(scratch.path().c_str());
    EXPECT_EQ(LoadMessageLibrary(), 0);
    for (int n = 1; n <= 9; ++n)
        EXPECT_STREQ(RuleMessage(n), "") << n;

    // A file with the right name that is not a library must fail like a missing one.
    mirsol_testing::WriteText(scratch.file(kMessageLibraryName), "not a library");
    EXPECT_EQ(LoadMessageLibrary(), 0);
    EXPECT_STREQ(RuleMessage(1), "");
}

TEST_F(MessageLibraryTest, OpensItBesideTheRulesCompilerNeverFromTheCurrentFolder)
{
    // This program holds the rules compiler's code itself, so its own folder
    // is where the library is looked for; a copy in the current folder must
    // not be taken.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(MessageLibraryFolder(), program.parent_path().string());
    // With a library beside the program the load would succeed, and the test could not show that
    // the current folder is ignored.
    ASSERT_FALSE(std::filesystem::exists(program.parent_path() / kMessageLibraryName));

    std::filesystem::copy_file(std::string(MESSAGE_LIBRARY_FOLDER) + "/" + kMessageLibraryName,
                               scratch.file(kMessageLibraryName));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    const int loaded = LoadMessageLibrary();
    // The current folder belongs to the whole process, so it is put back before the checks,
    // whatever the load returned.
    std::filesystem::current_path(before);
    EXPECT_EQ(loaded, 0);
    EXPECT_STREQ(RuleMessage(1), "");
}

TEST(MessageLibrary, LoadStringCopiesWhatFitsAndEndsItWithNul)
{
    void* module = dlopen(MESSAGE_LIBRARY_FOLDER "/MirsolRsRus.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using LoadString = int (*)(unsigned, char*, int);
    // The compiler cannot check a symbol found by name, so this signature has to match the
    // library's by hand.
    const auto load = reinterpret_cast<LoadString>(dlsym(module, "MirsolRsLoadString"));
    ASSERT_NE(load, nullptr);

    const std::string full = W("Поле должно быть заполнено");
    char buffer[256];
    EXPECT_EQ(load(3, buffer, sizeof buffer), static_cast<int>(full.size()));
    EXPECT_EQ(buffer, full);
    // Filling the buffer with x shows that the NUL after the cut text is written by the call and
    // not left from the one before.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(load(3, buffer, 5), 4) << "cut to the buffer, with room for the NUL";
    EXPECT_EQ(std::string(buffer), full.substr(0, 4));
    EXPECT_EQ(load(3, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(load(10, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "") << "no text with that number";
    EXPECT_EQ(load(0, buffer, sizeof buffer), 0);
    // A null buffer or a size of zero leaves no room even for the NUL, and the answer is 0.
    EXPECT_EQ(load(1, nullptr, 10), 0);
    EXPECT_EQ(load(1, buffer, 0), 0);
    dlclose(module);
}

} // namespace
