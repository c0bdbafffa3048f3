// Files under 100 KB that declare pages their data cannot fill, or whose
// pages cost work out of proportion to their bytes: each is read or refused
// within a second of processor time and 256 MB; a page that only libtiff's
// RGBA converters render costs its pixels and 16 MB beside them at most (its
// time, against libtiff's own conversion, is bench/imagekit_colour_pages_bench's).
// Each is measured in a child process, so that a reader that runs away
// costs the test its case and not the run, and the memory is the child's own.

#include "test_support.h"

#include <engine_testing/heap_peak.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <span>

namespace imagekit_test {
namespace {

using namespace imagekit;
using engine_testing::ScratchDir;

// What reading a file's pages came to.
struct Outcome {
    int read = 0;
    int refused = 0;
    ErrorCode refusal = ErrorCode::None; // the first page's refusal
    uint64_t pageBytes = 0;              // the largest page read, as returned
};

struct Cost {
    bool finished = false; // false: the child was killed (out of processor time or memory)
    Outcome outcome;
    double seconds = 0;  // processor time, user and system
    uint64_t bytes = 0;  // the most memory held above the child's start
};

#if defined(ENGINE_TESTING_HEAP_HOOKS)
// Under the sanitizers the kit's own code runs up to seventy times slower
// (the codec libraries are not instrumented), and a read that re-reads its
// file pays for fresh memory each time: there the time is a guard against
// runaway work, not a measure; the release build measures the second.
constexpr double kSecondsBudget = 30;
#else
constexpr double kSecondsBudget = 1;
#endif
constexpr uint64_t kBytesBudget = uint64_t{256} << 20;
// A refusal that comes before the page is allocated costs next to nothing.
constexpr uint64_t kRefusalBytes = uint64_t{8} << 20;

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

uint64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

uint64_t peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

// Runs `read` in a child with a hard limit on its processor time. Under the
// sanitizers memory is the heap's peak (their shadow and quarantine would
// swamp the resident size); elsewhere the resident size's peak.
Cost measured(const std::function<Outcome()>& read)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // Twice the budget: a case that runs away is stopped, and fails.
        const auto most = static_cast<rlim_t>(2 * kSecondsBudget + 1);
        const rlimit cpu{most, most + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
        Cost cost;
        const uint64_t startResident = residentBytes();
        engine_testing::HeapPeak heap;
        const double start = processorSeconds();
        cost.outcome = read();
        cost.seconds = processorSeconds() - start;
        const uint64_t peak = peakResidentBytes();
        cost.bytes = heap.measured() ? heap.bytes() : peak > startResident ? peak - startResident : 0;
        cost.finished = true;
        [[maybe_unused]] const auto written = ::write(channel[1], &cost, sizeof cost);
        ::_exit(0);
    }
    ::close(channel[1]);
    Cost cost;
    if (child > 0 && ::read(channel[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost))
        cost = {};
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return cost;
}

// The first page, or every page the file's description counts.
Outcome readPages(const std::string& path, bool allPages)
{
    Outcome outcome;
    int pages = 1;
    if (allPages) {
        auto info = readFileInfo(path);
        pages = info ? info->pageCount : 1;
    }
    for (int page = 0; page < pages; ++page) {
        auto image = loadImage(path, page);
        if (image) {
            ++outcome.read;
            outcome.pageBytes = std::max<uint64_t>(outcome.pageBytes, image->stride() * uint64_t(image->height()));
        } else {
            if (outcome.refused++ == 0 && page == 0)
                outcome.refusal = image.code();
        }
    }
    clearErrors();
    return outcome;
}

struct Case {
    const char* file; // written by fixtures/make_little_data.py
    ErrorCode refusal; // the first page's, None when it is read
    int read;          // pages read
};

constexpr ErrorCode kCut = ErrorCode::Truncated;
constexpr ErrorCode kRead = ErrorCode::None;

// The first page of each.
const Case kFirstPages[] = {
    // JPEG: the scans' data against their blocks, and the work of all scans.
    {"jpeg_progressive_a0_999_scans.jpg", kCut, 0},
    {"jpeg_progressive_a0_64_blocks.jpg", kCut, 0},
    {"jpeg_baseline_a0_cut.jpg", kCut, 0},
    {"jpeg_baseline_colour_420_cut.jpg", kCut, 0},
    {"jpeg_baseline_256_cut.jpg", kCut, 0},
    {"jpeg_progressive_ac_only_8000.jpg", kCut, 0},
    {"jpeg_arithmetic_a0.jpg", ErrorCode::TooLarge, 0},
    {"jpeg_arithmetic_progressive_a0.jpg", ErrorCode::TooLarge, 0},
    {"jpeg_progressive_2000_999_refinements.jpg", ErrorCode::TooLarge, 0},
    {"jpeg_blank_progressive_2000.jpg", kRead, 1},
    {"jpeg_blank_baseline_2000.jpg", kRead, 1},
    // GIF: a frame's data against its pixels; a screen its frame cannot fill is the frame alone.
    {"gif_screen_23000_one_pixel.gif", kRead, 1},
    {"gif_interlaced_a0_cut.gif", kCut, 0},
    {"gif_a0_cut.gif", kCut, 0},
    // PCX, DCX and TGA: runs against the lines they must fill.
    {"pcx_8bit_a0_cut.pcx", kCut, 0},
    {"pcx_24bit_cut.pcx", kCut, 0},
    {"pcx_4planes_a0_cut.pcx", kCut, 0},
    {"pcx_raw_a0_cut.pcx", kCut, 0},
    {"dcx_a0_cut.dcx", kCut, 0},
    {"tga_rle_grey_a0_cut.tga", kCut, 0},
    {"tga_rle_mapped_a0_cut.tga", kCut, 0},
    {"tga_rle_colour_cut.tga", kCut, 0},
    // TIFF: each coding's strips or tiles against the page.
    {"tiff_jpeg_a0_cut.tif", kCut, 0},
    {"tiff_jpeg_ycbcr_cut.tif", kCut, 0},
    {"tiff_lzw_a0_cut.tif", kCut, 0},
    {"tiff_deflate_a0_cut.tif", kCut, 0},
    {"tiff_packbits_a0_cut.tif", kCut, 0},
    {"tiff_g3_a0_cut.tif", kCut, 0},
    {"tiff_g4_a0_cut.tif", kCut, 0},
    {"tiff_zstd_a0_cut.tif", kCut, 0},
    {"tiff_lzw_tiled_a0_cut.tif", kCut, 0},
    {"tiff_lzw_planar_rgb_cut.tif", kCut, 0},
    {"tiff_g4_blank_a0_300dpi.tif", kRead, 1},
    {"tiff_lzw_fullest.tif", kRead, 1},
    // BMP and packed DIB RLE: codes that skip pixels fill no page beyond a modest size.
    {"bmp_rle8_a0_end_only.bmp", kCut, 0},
    {"bmp_rle4_a0_end_only.bmp", kCut, 0},
    {"bmp_rle8_a0_end_of_lines.bmp", kCut, 0},
    {"bmp_rle8_a0_deltas.bmp", kCut, 0},
    {"bmp_rle8_top_down_a0.bmp", kCut, 0},
    {"dib_rle8_a0_end_only.dib", kCut, 0},
    {"bmp_rle8_4000_end_only.bmp", kRead, 1},
    // PNG: the inflated rows against deflate's most.
    {"png_interlaced_2bit_a0.png", kCut, 0},
    {"png_blank_4500.png", kRead, 1},
};

// Every page of each, as the file's description counts them.
const Case kEveryPage[] = {
    {"gif_4096_frames.gif", kRead, 4096},
    {"gif_4096_frames_screen_4096.gif", kRead, 4096},
    {"gif_1024_frames_screen_256.gif", kRead, 1024},
    {"dcx_1023_pages.dcx", kRead, 1023},
    {"tiff_300_pages.tif", kRead, 300},
    {"tiff_300_pages_lzw_cut.tif", kCut, 0},
};

void expectEachWithinBudget(std::span<const Case> cases, bool allPages)
{
    ScratchDir dir;
    ASSERT_TRUE(makeFixtures("make_little_data.py", {dir.path().string()}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        const Cost cost = measured([&] { return readPages(path, allPages); });
        std::printf("[ cost     ] %-44s %-16s %4d read %8.3f s %9.1f MB\n", c.file,
                    errorText(cost.outcome.refusal), cost.outcome.read, cost.seconds,
                    static_cast<double>(cost.bytes) / (1 << 20));
        ASSERT_TRUE(cost.finished) << "killed: out of processor time or memory";
        EXPECT_EQ(cost.outcome.refusal, c.refusal);
        EXPECT_EQ(cost.outcome.read, c.read);
        EXPECT_LT(cost.seconds, kSecondsBudget);
        EXPECT_LT(cost.bytes, cost.outcome.read == 0 ? kRefusalBytes : kBytesBudget);
    }
}

// Written by fixtures/make_colour_pages.py: YCbCr 4:2:0 and CMYK pages as
// large as 100 KB of LZW or deflate can code, and siblings of a dozen
// megapixels in other layouts.
const char* const kColourPages[] = {
    "ycbcr420_lzw_largest.tif",     "ycbcr420_deflate_largest.tif",
    "cmyk_lzw_largest.tif",         "cmyk_deflate_largest.tif",
    "ycbcr420_lzw_odd_sides.tif",   "ycbcr422_deflate.tif",
    "ycbcr420_lzw_bottom_left.tif", "cmyk_lzw_planes.tif",
    "cmyk_deflate_tiles.tif",       "rgb16_deflate.tif",
    "old_jpeg_strips.tif",          "old_jpeg_one_strip.tif",
};
// Beside the page: a few rows of samples and of their colours, libtiff's
// coded bytes read ahead, one tile or strip, the file itself.
constexpr uint64_t kBesideThePage = uint64_t{16} << 20;

TEST(ImagekitLittleData, EachColourPageCostsItsPixelsAndSixteenMegabytesAtMost)
{
    ScratchDir dir;
    ASSERT_TRUE(makeFixtures("make_colour_pages.py", {dir.path().string(), "largest"}));
    for (const char* file : kColourPages) {
        SCOPED_TRACE(file);
        const std::string path = dir.file(file);
        const Cost cost = measured([&] { return readPages(path, false); });
        std::printf("[ cost     ] %-44s page %8.1f MB %9.1f MB\n", file,
                    static_cast<double>(cost.outcome.pageBytes) / (1 << 20),
                    static_cast<double>(cost.bytes) / (1 << 20));
        ASSERT_TRUE(cost.finished) << "killed: out of processor time or memory";
        EXPECT_EQ(cost.outcome.refusal, ErrorCode::None);
        ASSERT_EQ(cost.outcome.read, 1);
        EXPECT_LE(cost.bytes, cost.outcome.pageBytes + kBesideThePage);
    }
}

TEST(ImagekitLittleData, EachFirstPageIsReadOrRefusedWithinASecondAnd256MB)
{
    expectEachWithinBudget(kFirstPages, false);
}

TEST(ImagekitLittleData, EveryPageOfAManyPageFileWithinASecondAnd256MB)
{
    expectEachWithinBudget(kEveryPage, true);
}

} // namespace
} // namespace imagekit_test
