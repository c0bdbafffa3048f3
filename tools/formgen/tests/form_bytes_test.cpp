// The generator's file read as bytes at the offsets of the form file
// format, so a fault the form library would read back symmetrically (a
// field written to the wrong place and read from it again) still shows.

#include "build_form.h"

#include <engine_testing/scratch_dir.h>
#include <formlayout/read_layout.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace formgen {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kHeaderSize = 3895;

// The blocks after the header, in file order.
enum Block { DbFields, Lines, Labels, Texts, Marks, Pictures, Links, Blocks, Rpls, Fonts, StrEntries, StrTexts };

uint32_t u32(const Bytes& bytes, std::size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | uint32_t{bytes.at(at + 3)} << 24;
}

int16_t i16(const Bytes& bytes, std::size_t at)
{
    return static_cast<int16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// A NUL-ended text in a fixed field.
std::string text(const Bytes& bytes, std::size_t at, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i < size && bytes.at(at + i) != 0; ++i)
        out += static_cast<char>(bytes.at(at + i));
    return out;
}

// Where each block's bytes start and how many there are.
struct BlockSpan {
    std::size_t start = 0;
    std::size_t size = 0;
};

std::vector<BlockSpan> blocks(const Bytes& bytes)
{
    std::vector<BlockSpan> spans;
    std::size_t at = kHeaderSize;
    while (at + 4 <= bytes.size()) {
        const std::size_t size = u32(bytes, at);
        spans.push_back({at + 4, size});
        at += 4 + size;
    }
    EXPECT_EQ(at, bytes.size());
    return spans;
}

TEST(FormGenBytes, FieldsLandAtTheirOffsets)
{
    const formlayout::ReadResult read = formlayout::parseLayout(
        "form  Probe-1\npageid PROBE\ncaption \"Проба\"\nsize A4\ndpi 300\n"
        "font b \"Times New Roman\" 11 bold italic\n"
        "hline Rule 10 50 100 thick=0.5\n"
        "label Q1 10 10 80 6 text=\"Фамилия\" font=b format=left,wordbreak\n"
        "text Field1 10 20 80 8 font=b format=single,bottom\n"
        "text Code 10 30 175 48 subtype=pdf417\n"
        "mark Mark1 100 10 4 4\n",
        "probe");
    ASSERT_TRUE(read.ok) << read.error.describe();
    engine_testing::ScratchDir dir;
    const std::string path = dir.file("probe.korvat");
    const BuildResult built = buildFormFile(read.layout, path);
    ASSERT_TRUE(built.ok) << built.message;
    const Bytes bytes = engine_testing::readBytes(path);
    ASSERT_GT(bytes.size(), kHeaderSize);

    // Header: byte order, the form's own head, caption, resolution, page ID.
    EXPECT_EQ(bytes[0], 0xEE);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(u32(bytes, 16), 32u);
    EXPECT_EQ(text(bytes, 20, 16), "Probe-1");
    EXPECT_EQ(text(bytes, 172, 128), "\xcf\xf0\xee\xe1\xe0");  // "Проба"
    EXPECT_EQ(i16(bytes, 300), 300);
    EXPECT_EQ(i16(bytes, 302), 300);
    EXPECT_EQ(text(bytes, 3651, 16), "PROBE");

    const std::vector<BlockSpan> spans = blocks(bytes);
    ASSERT_GT(spans.size(), static_cast<std::size_t>(StrTexts));
    ASSERT_EQ(spans[Lines].size, 188u);
    ASSERT_EQ(spans[Labels].size, 232u);
    ASSERT_EQ(spans[Texts].size, 2 * 1012u);
    ASSERT_EQ(spans[Marks].size, 461u);
    ASSERT_EQ(spans[Fonts].size, 130u);

    // The line: kind, ID and the stroke's rectangle as the layout gives it.
    const std::size_t line = spans[Lines].start;
    const formlayout::PixelRect rule = read.layout.find("Rule")->px;
    EXPECT_EQ(u32(bytes, line), 2u);
    EXPECT_EQ(text(bytes, line + 4, 16), "Rule");
    EXPECT_EQ(i16(bytes, line + 24), rule.left);
    EXPECT_EQ(i16(bytes, line + 26), rule.top);
    EXPECT_EQ(i16(bytes, line + 28), rule.right);
    EXPECT_EQ(i16(bytes, line + 30), rule.bottom);
    EXPECT_EQ(rule.left, 118);  // 10 mm at 300 dpi

    // The label: font 1 and its format word; its text is in the pool.
    const std::size_t label = spans[Labels].start;
    EXPECT_EQ(u32(bytes, label), 4u);
    EXPECT_EQ(u32(bytes, label + 160), 1u);
    EXPECT_EQ(u32(bytes, label + 196), 0x10u);
    EXPECT_NE(u32(bytes, label + 156), 0u);
    const std::string pool(bytes.begin() + static_cast<std::ptrdiff_t>(spans[StrTexts].start),
                           bytes.begin() + static_cast<std::ptrdiff_t>(spans[StrTexts].start + spans[StrTexts].size));
    EXPECT_NE(pool.find("\xd4\xe0\xec\xe8\xeb\xe8\xff"), std::string::npos);  // "Фамилия"

    // The text fields: caption = ID, font, format, subtype 1 and 5.
    const std::size_t field = spans[Texts].start;
    EXPECT_EQ(text(bytes, field + 232, 64), "Field1");
    EXPECT_EQ(u32(bytes, field + 720), 1u);
    EXPECT_EQ(u32(bytes, field + 756), 0x28u);
    EXPECT_EQ(i16(bytes, field + 916), 1);
    const std::size_t barcode = field + 1012;
    EXPECT_EQ(text(bytes, barcode + 4, 16), "Code");
    EXPECT_EQ(text(bytes, barcode + 232, 64), "Code");
    EXPECT_EQ(i16(bytes, barcode + 916), 5);

    const std::size_t mark = spans[Marks].start;
    EXPECT_EQ(u32(bytes, mark), 9u);
    EXPECT_EQ(text(bytes, mark + 232, 64), "Mark1");

    // The font: 11 pt, bold, italic, Cyrillic, its face and its name.
    const std::size_t font = spans[Fonts].start;
    EXPECT_EQ(i16(bytes, font + 16), -11);
    EXPECT_EQ(i16(bytes, font + 24), 700);
    EXPECT_EQ(bytes[font + 26], 1);
    EXPECT_EQ(bytes[font + 29], 204);
    EXPECT_EQ(text(bytes, font + 34, 32), "Times New Roman");
    EXPECT_EQ(text(bytes, font + 66, 32), "b");
}

}  // namespace
}  // namespace formgen
