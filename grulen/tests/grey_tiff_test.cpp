// Grey TIFF files: the writer's bytes against a golden table, libtiff's tools
// as the oracle for what was written, files of an independent Python writer
// and of tiffcp for what the reader takes and refuses.

#include "grulen/from_gtif.h"
#include "grulen/to_gtif.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"
#include "host.h"
#include "pool_files.h"
#include "reports.h"

namespace {

using engine_testing::readBytes;
using engine_testing::runTool;
using engine_testing::ScratchDir;
using engine_testing::succeeded;
using engine_testing::toolOutput;
using grulen_testing::appendU32;
using grulen_testing::Bytes;
using grulen_testing::GrulenTest;
using grulen_testing::Reports;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

void appendU16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The writer's layout written out by hand from its table.
Bytes goldenFile(uint16_t width, uint16_t height, uint16_t xDpi, uint16_t yDpi, uint8_t photometric,
                 const Bytes& pixels)
{
    Bytes f{'I', 'I'};
    appendU16(f, 42);
    appendU32(f, 46);
    const std::string software = "Lumbrix TIFF writer, 8-bit grey image";
    f.insert(f.end(), software.begin(), software.end());
    f.push_back(0);
    appendU16(f, 14);
    const uint32_t table[14][4] = {
        {254, 4, 1, 0},   {256, 3, 1, width},  {257, 3, 1, height}, {282, 5, 1, 220}, {283, 5, 1, 228},
        {305, 2, 38, 8},  {296, 3, 1, 2},      {273, 4, 1, 236},    {278, 4, 1, height},
        {277, 3, 1, 1},   {258, 3, 1, 8},      {262, 3, 1, photometric}, {259, 3, 1, 1},
        {279, 4, 1, uint32_t(width) * height},
    };
    for (const auto& e : table) {
        appendU16(f, uint16_t(e[0]));
        appendU16(f, uint16_t(e[1]));
        appendU32(f, e[2]);
        appendU32(f, e[3]);
    }
    appendU32(f, 0);
    for (uint32_t v : {uint32_t(xDpi), 1u, uint32_t(yDpi), 1u})
        appendU32(f, v);
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

ImageInfo greyInfo(uint16_t width, uint16_t height, uint16_t xDpi = 300, uint16_t yDpi = 200)
{
    return ImageInfo{height, width, width, 8, 1, xDpi, yDpi, 1};
}

uint8_t gradient(int x, int y)
{
    return uint8_t((x / 3 + y / 2) % 256);
}

Bytes gradientRows(int width, int firstRow, int rows)
{
    Bytes out;
    for (int y = firstRow; y < firstRow + rows; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(gradient(x, y));
    return out;
}

// The decoded pixels of strip 0 as libtiff's tiffinfo prints them.
Bytes pixelsByLibtiff(const std::string& path)
{
    const std::string text = toolOutput({"tiffinfo", "-d", path});
    const std::size_t at = text.find("Strip 0:");
    Bytes out;
    if (at == std::string::npos)
        return out;
    std::istringstream hex(text.substr(at + 8));
    std::string token;
    while (hex >> token && token.size() == 2)
        out.push_back(uint8_t(std::stoul(token, nullptr, 16)));
    return out;
}

// Runs the independent Python writer: one file per (name, options) pair, all
// of width x height.
testing::AssertionResult makeTiffs(const ScratchDir& scratch, int width, int height,
                                   const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<std::string> argv = {std::string(GRULEN_TEST_DIR) + "/fixtures/make_grey_tiff.py",
                                     std::to_string(width), std::to_string(height)};
    std::vector<std::filesystem::path> made;
    for (const auto& [name, options] : files) {
        argv.push_back(scratch.file(name) + (options.empty() ? "" : "," + options));
        made.push_back(scratch.file(name));
    }
    return engine_testing::wrote(engine_testing::runPython(argv), made);
}

class GreyTiffTest : public GrulenTest {
protected:
    ScratchDir scratch;

    // Writes the gradient of width x height through ToGTif in portions of
    // `portion` rows.
    std::string writeGradient(const std::string& name, uint16_t width, uint16_t height, int portion)
    {
        const std::string path = scratch.file(name);
        ToGTif out(path.c_str(), greyInfo(width, height));
        EXPECT_TRUE(out.isOk());
        for (int y = 0; y < height; y += portion) {
            const int rows = std::min(portion, height - y);
            const Bytes bytes = gradientRows(width, y, rows);
            EXPECT_EQ(out.AddPortion(bytes.data(), short(rows)), 1);
        }
        EXPECT_EQ(out.Close(), 1);
        return path;
    }
};

TEST_F(GreyTiffTest, ThreeByTwoImageIsTheGoldenFile)
{
    const std::string path = scratch.file("small.tif");
    {
        ToGTif out(path.c_str(), greyInfo(3, 2));
        ASSERT_TRUE(out.isOk());
        const unsigned char row0[] = {10, 20, 30}, row1[] = {40, 50, 60};
        EXPECT_EQ(out.AddPortion(row0, 1), 1);
        EXPECT_EQ(out.GetLinesToWrite(), 1);
        EXPECT_EQ(out.AddPortion(row1, 1), 1);
    }
    const Bytes file = readBytes(path);
    ASSERT_EQ(file.size(), 242u);
    EXPECT_EQ(file, goldenFile(3, 2, 300, 200, 1, {10, 20, 30, 40, 50, 60}));
    EXPECT_THAT(Bytes(file.begin(), file.begin() + 8), ElementsAre(0x49, 0x49, 0x2A, 0, 0x2E, 0, 0, 0));
    EXPECT_THAT(Reports::asserts, IsEmpty());

    FromGTif in(path.c_str());
    ASSERT_TRUE(in.isOk());
    ImageInfo info{};
    ASSERT_EQ(in.GetParams(info), 1);
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.bytesPerRow, 3);
    EXPECT_EQ(info.bitsPerPixel, 8);
    EXPECT_EQ(info.planes, 0);
    EXPECT_EQ(info.xDpi, 300);
    EXPECT_EQ(info.yDpi, 200);
    EXPECT_EQ(info.photometric, 1);

    Bytes rect(4);
    ASSERT_EQ(in.GetPortion(rect.data(), 1, 0, 2, 1), 1);
    EXPECT_THAT(rect, ElementsAre(20, 30, 50, 60));
}

TEST_F(GreyTiffTest, LibtiffReadsTheGradientWeWrite)
{
    // 300 rows in one portion: 192000 bytes, beyond any 16-bit count.
    const std::string path = writeGradient("gradient.tif", 640, 480, 300);
    EXPECT_EQ(readBytes(path).size(), 236u + 640 * 480);

    std::string err;
    const std::string info = toolOutput({"tiffinfo", path}, &err);
    // The tag table keeps the order the format has always had, which libtiff
    // notes and accepts; it must find nothing else.
    const std::string unsorted =
        "TIFFReadDirectoryCheckOrder: Warning, Invalid TIFF directory; tags are not sorted in ascending order.\n";
    EXPECT_EQ(err, unsorted);
    EXPECT_THAT(info, HasSubstr("Image Width: 640 Image Length: 480"));
    EXPECT_THAT(info, HasSubstr("Resolution: 300, 200 pixels/inch"));
    EXPECT_THAT(info, HasSubstr("Bits/Sample: 8"));
    EXPECT_THAT(info, HasSubstr("Compression Scheme: None"));
    EXPECT_THAT(info, HasSubstr("Photometric Interpretation: min-is-black"));
    EXPECT_THAT(info, HasSubstr("Samples/Pixel: 1"));
    EXPECT_THAT(info, HasSubstr("Rows/Strip: 480"));
    EXPECT_THAT(info, HasSubstr("Software: Lumbrix TIFF writer, 8-bit grey image"));
    EXPECT_EQ(pixelsByLibtiff(path), gradientRows(640, 0, 480));
}

TEST_F(GreyTiffTest, ReadsTheGradientRowByRowAndByRectangle)
{
    const std::string path = writeGradient("gradient.tif", 640, 480, 7);
    FromGTif in(path.c_str());
    ASSERT_TRUE(in.isOk());
    Bytes row(640);
    for (short y = 0; y < 480; ++y) {
        ASSERT_EQ(in.GetPortion(row.data(), y, 1), 1);
        ASSERT_EQ(row, gradientRows(640, y, 1)) << "row " << y;
    }

    struct Rect {
        short x0, y0, x1, y1;
    };
    for (const Rect& r : {Rect{0, 0, 639, 479}, Rect{0, 17, 639, 40}, Rect{639, 479, 639, 479},
                          Rect{100, 200, 355, 203}, Rect{0, 0, 0, 479}}) {
        Bytes expected;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                expected.push_back(gradient(x, y));
        Bytes got(expected.size() + 1, 0xEE);
        ASSERT_EQ(in.GetPortion(got.data(), IRect(r.x0, r.y0, r.x1, r.y1)), 1);
        EXPECT_EQ(got.back(), 0xEE) << "nothing past the rectangle";
        got.pop_back();
        EXPECT_EQ(got, expected) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
    }

    Bytes rows(640 * 3);
    ASSERT_EQ(in.GetPortion(rows.data(), IRange(477, 479)), 1);
    EXPECT_EQ(rows, gradientRows(640, 477, 3));
    Bytes corner(4);
    ASSERT_EQ(in.GetPortion(corner.data(), IRange(638, 639), IRange(0, 1)), 1);
    EXPECT_THAT(corner, ElementsAre(gradient(638, 0), gradient(639, 0), gradient(638, 1), gradient(639, 1)));
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(GreyTiffTest, RequestsOutsideTheImageAreRefusedAndReadNothing)
{
    const std::string path = writeGradient("gradient.tif", 64, 32, 32);
    FromGTif in(path.c_str());
    ASSERT_TRUE(in.isOk());
    Bytes buf(64 * 33, 0xEE);
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"rows past the end", [&] { return in.GetPortion(buf.data(), short(30), short(3)); }},
        {"negative first row", [&] { return in.GetPortion(buf.data(), short(-1), short(2)); }},
        {"no rows", [&] { return in.GetPortion(buf.data(), short(0), short(0)); }},
        {"empty range", [&] { return in.GetPortion(buf.data(), IRange(5, 4)); }},
        {"right edge", [&] { return in.GetPortion(buf.data(), 60, 0, 64, 1); }},
        {"left edge", [&] { return in.GetPortion(buf.data(), -1, 0, 3, 1); }},
        {"top edge", [&] { return in.GetPortion(buf.data(), 0, -2, 3, 1); }},
        {"bottom edge", [&] { return in.GetPortion(buf.data(), 0, 30, 3, 32); }},
        {"reversed columns", [&] { return in.GetPortion(buf.data(), IRect(9, 0, 3, 1)); }},
        {"reversed rows", [&] { return in.GetPortion(buf.data(), IRange(0, 3), IRange(8, 2)); }},
        {"no buffer", [&] { return in.GetPortion(nullptr, short(0), short(1)); }},
    };
    for (const Case& c : cases) {
        Reports::clear();
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GrulenObject::GetError(), ER_WRONGCALL) << c.what;
        EXPECT_THAT(Reports::asserts, ElementsAre("0")) << c.what;
    }
    EXPECT_EQ(buf, Bytes(64 * 33, 0xEE));
}

TEST_F(GreyTiffTest, FilesOfAnIndependentWriterReadOrAreRefused)
{
    struct Refused {
        std::string what;
        std::string options;
    };
    std::vector<Refused> refused = {
        {"big-endian", "order=MM"},
        {"16-bit", "bits=16"},
        {"compressed", "compression=5"},
        {"RGB", "samples=3"},
        {"two strips", "strips=2"},
    };
    // Pages stored mirrored, upside down or transposed: their rows as stored
    // are not the page that libtiff and the engine's image files read.
    for (int orientation = 2; orientation <= 8; ++orientation)
        refused.push_back({"orientation " + std::to_string(orientation), "orientation=" + std::to_string(orientation)});
    // Stored upright, with the tag that says so.
    std::vector<std::pair<std::string, std::string>> files{
        {"plain.tif", "xdpi=150,ydpi=96,photometric=0,orientation=1"}};
    for (const Refused& r : refused)
        files.emplace_back(r.what + ".tif", r.options);
    ASSERT_TRUE(makeTiffs(scratch, 7, 5, files));

    {
        FromGTif in(scratch.file("plain.tif").c_str());
        ASSERT_TRUE(in.isOk());
        ImageInfo info{};
        ASSERT_EQ(in.GetParams(info), 1);
        EXPECT_EQ(info.width, 7);
        EXPECT_EQ(info.height, 5);
        EXPECT_EQ(info.xDpi, 150);
        EXPECT_EQ(info.yDpi, 96);
        EXPECT_EQ(info.photometric, 0);
        Bytes rows(35);
        ASSERT_EQ(in.GetPortion(rows.data(), short(0), short(5)), 1);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(rows[y * 7 + x], (x + 10 * y) % 256);
    }

    for (const Refused& r : refused) {
        Reports::clear();
        FromGTif in(scratch.file(r.what + ".tif").c_str());
        EXPECT_EQ(GrulenObject::GetError(), ER_STRUCTURE) << r.what;
        EXPECT_FALSE(in.IsReady()) << r.what;
        ImageInfo info{};
        EXPECT_EQ(in.GetParams(info), 0) << r.what;
        EXPECT_EQ(GrulenObject::GetError(), ER_INTERNAL) << r.what;
        Bytes row(7);
        EXPECT_EQ(in.GetPortion(row.data(), short(0), short(1)), 0) << r.what;
        EXPECT_EQ(GrulenObject::GetError(), ER_NOTREADY) << r.what;
    }
}

TEST_F(GreyTiffTest, FilesRecodedByLibtiffAreRefusedUnlessPlain)
{
    const std::string ours = writeGradient("ours.tif", 64, 48, 48);

    // libtiff's own plain layout, with its tags in its order, reads back whole.
    const std::string plain = scratch.file("plain.tif");
    ASSERT_TRUE(succeeded(runTool({"tiffcp", "-L", "-c", "none", "-r", "48", ours, plain})));
    {
        FromGTif in(plain.c_str());
        ASSERT_TRUE(in.isOk());
        Bytes all(64 * 48);
        ASSERT_EQ(in.GetPortion(all.data(), short(0), short(48)), 1);
        EXPECT_EQ(all, gradientRows(64, 0, 48));
    }
    const struct {
        const char *order, *coding, *rows;
    } recodings[] = {{"-B", "none", "48"}, {"-L", "lzw", "48"}, {"-L", "none", "24"}};
    for (const auto& r : recodings) {
        const std::string recoded = scratch.file("recoded.tif");
        ASSERT_TRUE(succeeded(runTool({"tiffcp", r.order, "-c", r.coding, "-r", r.rows, ours, recoded})));
        FromGTif in(recoded.c_str());
        EXPECT_EQ(GrulenObject::GetError(), ER_STRUCTURE) << r.order << " -c " << r.coding << " -r " << r.rows;
    }
}

// Files damaged in one place each, from the golden file.
TEST_F(GreyTiffTest, DamagedFilesAreRefusedWithoutReadingPastTheirEnd)
{
    const Bytes good = goldenFile(3, 2, 300, 200, 0, {1, 2, 3, 4, 5, 6});
    const auto entryValue = [](int index) { return std::size_t(48 + 12 * index + 8); };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"short header", [](Bytes& f) { f.resize(6); }},
        {"version", [](Bytes& f) { f[2] = 43; }},
        {"table past the end", [](Bytes& f) { f[5] = 0xF0; }},
        {"entries past the end", [](Bytes& f) { f[46] = 200; }},
        {"strip cut short", [](Bytes& f) { f.pop_back(); }},
        {"strip past the end", [&](Bytes& f) { f[entryValue(7)] = 0xF0; }},
        {"strip byte count short", [&](Bytes& f) { f[entryValue(13)] = 5; }},
        {"zero width", [&](Bytes& f) { f[entryValue(1)] = 0; }},
        {"zero strip offset", [&](Bytes& f) { f[entryValue(7)] = 0; }},
        {"resolution past the end", [&](Bytes& f) { f[entryValue(3) + 1] = 0x40; }},
        {"zero denominator", [](Bytes& f) { f[232] = 0; }},
        {"no bits per sample", [](Bytes& f) { f[48 + 12 * 10] = 0x99; }},
        {"photometric 2", [&](Bytes& f) { f[entryValue(11)] = 2; }},
        {"width past 16 bits", [&](Bytes& f) {
             f[48 + 12 * 1 + 2] = 4; // LONG
             f[entryValue(1) + 2] = 1;
         }},
    };
    for (const Case& c : cases) {
        Bytes damaged = good;
        c.damage(damaged);
        const std::string path = scratch.file("damaged.tif");
        engine_testing::writeBytes(path, damaged);
        FromGTif in(path.c_str());
        EXPECT_EQ(GrulenObject::GetError(), ER_STRUCTURE) << c.what;
    }
    engine_testing::writeBytes(scratch.file("good.tif"), good);
    FromGTif in(scratch.file("good.tif").c_str());
    EXPECT_TRUE(in.isOk()) << "the undamaged file reads";
}

TEST_F(GreyTiffTest, WriterRefusesWhatItCannotWriteAndCreatesNothing)
{
    struct Case {
        const char* what;
        ImageInfo info;
    };
    const Case cases[] = {
        {"padded rows", {2, 3, 4, 8, 1, 300, 300, 1}},
        {"16 bits", {2, 3, 3, 16, 1, 300, 300, 1}},
        {"two planes", {2, 3, 3, 8, 2, 300, 300, 1}},
        {"no rows", {0, 3, 3, 8, 1, 300, 300, 1}},
        {"no columns", {2, 0, 0, 8, 1, 300, 300, 1}},
        {"photometric 2", {2, 3, 3, 8, 1, 300, 300, 2}},
    };
    for (const Case& c : cases) {
        Reports::clear();
        {
            ToGTif out(scratch.file("refused.tif").c_str(), c.info);
            EXPECT_EQ(GrulenObject::GetError(), ER_WRONGCALL) << c.what;
            const unsigned char row[4] = {};
            EXPECT_EQ(out.AddPortion(row, 1), 0) << c.what;
            EXPECT_EQ(GrulenObject::GetError(), ER_NOTREADY) << c.what;
        }
        EXPECT_THAT(Reports::asserts, ElementsAre("0", "0")) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << c.what;
    }

    ToGTif nowhere(scratch.file("missing/folder/x.tif").c_str(), greyInfo(3, 2));
    EXPECT_EQ(GrulenObject::GetError(), ER_OPEN);
}

TEST_F(GreyTiffTest, ExtraOrMissingRowsLeaveTheOldFile)
{
    const std::string path = scratch.file("image.tif");
    engine_testing::writeBytes(path, Bytes{'o', 'l', 'd'});
    const Bytes rows = gradientRows(4, 0, 3);
    {
        ToGTif out(path.c_str(), greyInfo(4, 2));
        ASSERT_TRUE(out.isOk());
        EXPECT_EQ(out.AddPortion(rows.data(), 3), 0) << "one row more than declared";
        EXPECT_EQ(GrulenObject::GetError(), ER_WRONGCALL);
        EXPECT_EQ(out.AddPortion(rows.data(), 1), 1);
        EXPECT_EQ(out.Close(), 0);
        EXPECT_EQ(out.Close(), 0);
    }
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "LinesToWrite == 0"));
    EXPECT_EQ(readBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1) << "no temporary left";

    {
        ToGTif out(path.c_str(), greyInfo(4, 2));
        EXPECT_EQ(out.AddPortion(rows.data(), 2), 1);
        EXPECT_EQ(out.AddPortion(rows.data(), 0), 1);
    }
    EXPECT_EQ(readBytes(path), goldenFile(4, 2, 300, 200, 1, gradientRows(4, 0, 2)));
}

TEST_F(GreyTiffTest, AFailedWriteSpendsTheWriter)
{
    const std::string path = scratch.file("image.tif");
    engine_testing::writeBytes(path, Bytes{'o', 'l', 'd'});
    const Bytes rows = gradientRows(4, 0, 2);
    auto& io = grulen::detail::fileServices();
    const grulen::detail::FileServices saved = io;
    {
        ToGTif out(path.c_str(), greyInfo(4, 2));
        ASSERT_TRUE(out.isOk());
        io.write = [](int, const void*, unsigned count) { return int(count / 2); };
        EXPECT_EQ(out.AddPortion(rows.data(), 1), 0);
        EXPECT_EQ(GrulenObject::GetError(), ER_WRITE);
        io = saved;
        EXPECT_EQ(out.AddPortion(rows.data(), 1), 0) << "half a row may be on disk";
        EXPECT_EQ(GrulenObject::GetError(), ER_NOTREADY);
    }
    io = saved;
    EXPECT_EQ(readBytes(path), (Bytes{'o', 'l', 'd'}));
}

TEST_F(GreyTiffTest, AMissingFile)
{
    FromGTif in(scratch.file("none.tif").c_str());
    EXPECT_EQ(GrulenObject::GetError(), ER_OPEN);
    ImageInfo info{};
    EXPECT_EQ(in.GetParams(info), 0);
    EXPECT_EQ(GrulenObject::GetError(), ER_INTERNAL);
    EXPECT_THAT(Reports::asserts, ElementsAre("0"));
}

} // namespace
