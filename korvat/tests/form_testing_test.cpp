// The fixtures as the tests take them: a writer that writes nothing, and a
// form file cut short, fail the test that needed them, saying why, where
// the tests would index an empty or short file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <engine_testing/scoped_fake_tool.h>

#include "form_testing.h"

namespace {

using korvat_testing::Bytes;
using korvat_testing::FormBytes;
using korvat_testing::kHeaderSize;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(FormFixture, AWriterThatWritesNothingSaysHowItEnded)
{
    const engine_testing::ScratchDir dir;
    const struct {
        const char* body;
        std::string said;
    } cases[] = {
        {"exit 3", "exit status 3"},
        {"exit 0", "nothing written at " + dir.file("rich-native.korvat")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const engine_testing::ScopedFakeTool python("python3", c.body);
        EXPECT_THAT([&] { korvat_testing::WriteFixture(dir, "rich", "native"); },
                    ThrowsMessage<std::runtime_error>(HasSubstr(c.said)));
    }
}

TEST(FormFixture, AFileCutShortIsRefusedNotReadPastItsEnd)
{
    Bytes whole(kHeaderSize + 15 * 4, 0); // the empty form: fifteen count words of 0
    whole[kHeaderSize + 4] = 3;           // the second block holds three bytes
    whole.insert(whole.begin() + kHeaderSize + 8, {'a', 'b', 'c'});
    ASSERT_EQ(FormBytes::Parse(whole).Serialize(), whole);

    const struct {
        std::size_t size;
        const char* said;
    } cuts[] = {
        {0, "no whole header"},
        {kHeaderSize - 1, "no whole header"},
        {kHeaderSize, "block 0 runs past the end"},
        {kHeaderSize + 6, "block 1 runs past the end"},
        {kHeaderSize + 10, "block 1 runs past the end"},
        {whole.size() - 1, "block 14 runs past the end"},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.size);
        const Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut.size));
        EXPECT_THAT([&] { FormBytes::Parse(file); }, ThrowsMessage<std::runtime_error>(HasSubstr(cut.said)));
    }
}

} // namespace
