// Reading every page of a file of many small pages, 200, 400 and 800 of
// them: a TIFF (LZW strips), a GIF (one frame a page) and a DCX, through each
// road a caller has to a page by its number: the kit's loader
// (imagekit::loadImage), the image-file library (nimbetReadImage on one open
// file) and the image manager (UdrakLoadImageEx). The anchors read the same
// files whole with their own libraries: libtiff walking the directories with
// TIFFReadDirectory and decoding each page's strips, giflib slurping every
// frame. DCX has no reader outside the kit; its figures stand against its own
// 200 pages. After the runs it prints the time per page at each count, the
// growth from 200 pages to 800 (goal: at most 1.5) and the ratio to the anchor.

#include "imagekit/imagekit.h"
#include "nimbet/nimbet.h"
#include "udrak/udrak.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 32;
// counts() and printTable() spell out the same three numbers, so a change here has to be made
// there too.
constexpr int kCounts[] = {200, 400, 800};

// A ramp that moves by 7 a page, so neighbouring pages differ. It wraps at 256: level(2, 47, 31)
// is 235 + 93 + 14 = 342, stored as 86.
uint8_t level(int page, int x, int y)
{
    return static_cast<uint8_t>((x * 5 + y * 3 + page * 7) % 256);
}

void writeTiff(const std::string& path, int pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        std::abort();
    std::vector<uint8_t> row(kWidth);
    for (int p = 0; p < pages; ++p) {
        // TIFFWriteDirectory below starts a fresh directory for the next page, so the tags are set
        // again for each one.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // The whole page goes into one strip; BM_AnchorTiff counts on that, as it reads only strip
        // 0 of a page.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                row[x] = level(p, x, y);
            if (TIFFWriteScanline(tif, row.data(), y, 0) < 0)
                std::abort();
        }
        if (!TIFFWriteDirectory(tif))
            std::abort();
    }
    TIFFClose(tif);
}

void writeGif(const std::string& path, int pages)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        std::abort();
    std::vector<GifColorType> colours(256);
    // Entry i is the grey i, so the values of level() serve as palette indices unchanged.
    for (int i = 0; i < 256; ++i)
        colours[i] =
            GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(i), static_cast<GifByteType>(i)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // The version is part of the header that EGifPutScreenDesc writes, so it is set first.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map) == GIF_ERROR)
        std::abort();
    std::vector<GifPixelType> line(kWidth);
    for (int p = 0; p < pages; ++p) {
        if (EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr) == GIF_ERROR)
            std::abort();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                line[x] = level(p, x, y);
            if (EGifPutLine(gif, line.data(), kWidth) == GIF_ERROR)
                std::abort();
        }
    }
    // EGifPutScreenDesc made its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        std::abort();
}

// A DCX: the magic number, a table of page offsets closed by 0, then the
// PCX pages (the kit's writer makes each).
void writeDcx(const std::string& path, int pages)
{
    // All pages are encoded first, because the offset table stands ahead of them and needs their
    // sizes.
    std::vector<std::vector<uint8_t>> pcx;
    for (int p = 0; p < pages; ++p) {
        imagekit::Image page = imagekit::Image::create(kWidth, kHeight, 8).value();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                page.row(y)[x] = level(p, x, y);
        pcx.push_back(imagekit::encodeImage(page, imagekit::format::Pcx).value());
    }
    // Lowest byte first, whatever the machine's own order: 808, or 0x328, becomes 28 03 00 00.
    auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    std::vector<uint8_t> out;
    le32(out, 987654321);
    // The first page follows the magic number, one entry a page and the closing 0: for 200 pages
    // it starts at 4 + 4 * 201 = 808.
    uint32_t offset = 4 + 4 * (static_cast<uint32_t>(pages) + 1);
    for (const auto& page : pcx) {
        le32(out, offset);
        offset += static_cast<uint32_t>(page.size());
    }
    le32(out, 0);
    for (const auto& page : pcx)
        out.insert(out.end(), page.begin(), page.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// The nine files, written once into a folder of the run's own.
struct Files {
    std::filesystem::path folder;
    // Keyed by kind and page count. A std::map does not move its nodes, so the references path()
    // returns outlive later insertions.
    std::map<std::pair<std::string, int>, std::string> paths;

    Files()
    {
        // mkdtemp replaces the six X in place, so it needs a writable string, which then holds the
        // folder's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "imagekit-pages-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        for (int count : kCounts) {
            writeTiff(path("tiff", count), count);
            writeGif(path("gif", count), count);
            writeDcx(path("dcx", count), count);
        }
    }
    ~Files() { std::filesystem::remove_all(folder); }

    // Makes the name on first asking, such as tiff200.tiff, and returns the stored one after that.
    // It writes no file: the constructor does, for the counts in kCounts.
    std::string& path(const std::string& kind, int count)
    {
        auto& p = paths[{kind, count}];
        if (p.empty())
            p = (folder / (kind + std::to_string(count) + "." + kind)).string();
        return p;
    }
};

Files& files()
{
    // Built by the first call, which main makes before the runs, so no benchmark pays for the
    // writing.
    static Files made;
    return made;
}

// Pages times iterations over the time is a rate, and kInvert turns it into time per page: 200
// pages in 10 ms are 20,000 a second, shown as 50 us.
void perPage(benchmark::State& state)
{
    state.counters["page"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- the anchors ----

void BM_AnchorTiff(benchmark::State& state)
{
    const std::string& path = files().path("tiff", static_cast<int>(state.range(0)));
    std::vector<uint8_t> pixels(kWidth * kHeight);
    for (auto _ : state) {
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        int pages = 0;
        // TIFFOpen has already read the first directory, so a page is decoded before moving to the
        // next.
        do {
            if (TIFFReadEncodedStrip(tif, 0, pixels.data(), static_cast<tmsize_t>(pixels.size())) < 0)
                return state.SkipWithError("strip unreadable");
            ++pages;
        } while (TIFFReadDirectory(tif));
        TIFFClose(tif);
        // TIFFReadDirectory returns 0 after the last page and on an error alike; the count tells
        // them apart.
        if (pages != state.range(0))
            return state.SkipWithError("pages missing");
    }
    perPage(state);
}

void BM_AnchorGif(benchmark::State& state)
{
    const std::string& path = files().path("gif", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
        if (!gif || DGifSlurp(gif) == GIF_ERROR || gif->ImageCount != state.range(0))
            return state.SkipWithError("giflib failed");
        DGifCloseFile(gif, &error);
    }
    perPage(state);
}

// ---- the roads ----

void BM_Kit(benchmark::State& state, const char* kind)
{
    // Each call gets the path and a page number from 0, with no open file passed along, so any
    // cost of finding a late page shows as growth with the count.
    const std::string& path = files().path(kind, static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int page = 0; page < state.range(0); ++page)
            if (!imagekit::loadImage(path, page).ok())
                return state.SkipWithError("loadImage failed");
    perPage(state);
}

// Answers CS_OFFER with CS_BID and leaves the rest of the info as it came; the result is 1 at
// every step.
int takeOwnSamples(tagImgInfo* info)
{
    if (info->step == CS_OFFER)
        info->step = CS_BID;
    return 1;
}
// Claims the whole length without touching the data, so the consumer adds next to nothing to the
// time.
int32_t takeLines(void*, int32_t length)
{
    return length;
}
void closeLines() {}

void BM_Nimbet(benchmark::State& state, const char* kind)
{
    const std::string& path = files().path(kind, static_cast<int>(state.range(0)));
    tagImgImport consumer{takeOwnSamples, takeLines, nullptr, closeLines};
    for (auto _ : state) {
        int16_t pages = 0;
        NimbetFile* file = nimbetOpenFile(path.c_str(), NIMBET_READ, nullptr, &pages);
        if (!file || pages != state.range(0))
            return state.SkipWithError("nimbetOpenFile failed");
        // Pages count from 1 on this road, from 0 on the other two.
        for (int page = 1; page <= pages; ++page)
            if (nimbetReadImage(file, &consumer, page) != 1)
                return state.SkipWithError("nimbetReadImage failed");
        nimbetCloseFile(file);
    }
    perPage(state);
}

void BM_Udrak(benchmark::State& state, const char* kind)
{
    const std::string& path = files().path(kind, static_cast<int>(state.range(0)));
    // One object takes every page of every iteration; making and deleting it stay outside the
    // timed loop.
    UDRAK* image = UdrakNew();
    for (auto _ : state)
        for (int page = 0; page < state.range(0); ++page)
            if (UdrakLoadImageEx(image, path.c_str(), page) != 1)
                return state.SkipWithError("UdrakLoadImageEx failed");
    UdrakDelete(image);
    perPage(state);
}

// Each at 200, 400 and 800 pages, timed by the processor time of the process.
void counts(benchmark::internal::Benchmark* run)
{
    // The argument becomes state.range(0) and the text PageReporter parses as the page count.
    // printTable() relies on the unit: it multiplies by 1000 to get from milliseconds to
    // microseconds.
    run->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

BENCHMARK(BM_AnchorTiff)->Apply(counts);
// The registered name is BM_Kit/Tiff; printTable() matches that ending, capital included, while
// the lower-case string picks the file.
BENCHMARK_CAPTURE(BM_Kit, Tiff, "tiff")->Apply(counts);
BENCHMARK_CAPTURE(BM_Nimbet, Tiff, "tiff")->Apply(counts);
BENCHMARK_CAPTURE(BM_Udrak, Tiff, "tiff")->Apply(counts);
BENCHMARK(BM_AnchorGif)->Apply(counts);
BENCHMARK_CAPTURE(BM_Kit, Gif, "gif")->Apply(counts);
BENCHMARK_CAPTURE(BM_Nimbet, Gif, "gif")->Apply(counts);
BENCHMARK_CAPTURE(BM_Udrak, Gif, "gif")->Apply(counts);
BENCHMARK_CAPTURE(BM_Kit, Dcx, "dcx")->Apply(counts);
BENCHMARK_CAPTURE(BM_Nimbet, Dcx, "dcx")->Apply(counts);
BENCHMARK_CAPTURE(BM_Udrak, Dcx, "dcx")->Apply(counts);

// Reports as usual, and keeps each run's processor time per page for the table.
class PageReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // With repetitions the median is reported after the single runs, so its value replaces
            // theirs in the table.
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                const std::string& name = run.run_name.function_name;
                const int pages = std::stoi(run.run_name.args);
                perPage_[name][pages] = run.GetAdjustedCPUTime() / pages; // in the benchmark's unit, ms
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printTable() const
    {
        std::printf("\nprocessor time per page (us) at 200 / 400 / 800 pages; growth 800 over 200 (goal: at most "
                    "1.5); ratio to the anchor at 800\n");
        for (const auto& [name, times] : perPage_) {
            // A filtered or failed run leaves a size out; at() would throw for it, so such a row
            // is not printed.
            if (times.size() != 3)
                continue;
            std::printf("  %-22s %8.2f %8.2f %8.2f   growth %5.2f", name.c_str(), 1000 * times.at(200),
                        1000 * times.at(400), 1000 * times.at(800), times.at(800) / times.at(200));
            // Only names ending in "/Tiff" or "/Gif" get a ratio: the anchors have no slash in
            // theirs, and DCX has no anchor. The count(800) test covers an anchor whose largest
            // run failed.
            for (const std::string kind : {"Tiff", "Gif"}) {
                const auto anchor = perPage_.find("BM_Anchor" + kind);
                if (name.ends_with("/" + kind) && anchor != perPage_.end() && anchor->second.count(800))
                    std::printf("   anchor x %6.2f", times.at(800) / anchor->second.at(800));
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, std::map<int, double>> perPage_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    files(); // the files are made before anything is timed
    PageReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
