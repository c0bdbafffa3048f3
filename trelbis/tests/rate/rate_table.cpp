// The decode-rate table: every page of the set read by our recognizer
// (skew given and unknown) and by zxing-cpp, one row a kind and condition.
//
//   trelbis_rate_table [--full] [--only TEXT] [--sheets FOLDER]
//
// --only keeps the pages whose kind or condition holds TEXT.
// Without --full, the quick set and one sheet; FOLDER holds printed sheets
// as PNG files, each read whole as PDF417. The exit status is 1 when a
// check that holds whatever the built-in readers can do fails: ours never
// misreads, and zxing-cpp reads every sheet and the quick set's clean pages.

#include "tests/rate/rate_cases.h"
#include "tests/rate/rate_range.h"
#include "tests/rate/rate_readers.h"
#include "tests/rate/rate_rows.h"

#include "image/dib_reader.h"

#include <ostrel/ostrel.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace rate;

struct Checks {
    int passed = 0, failed = 0;
    void Expect(bool ok, const std::string& what)
    {
        ok ? ++passed : ++failed;
        if (!ok)
            std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
};

// Pages on which zxing-cpp stopped its process: read by no one.
int gZxingAborted = 0;

void ReadPage(const Sheet& sheet, int skew, Row& row, Checks& checks, const std::string& name)
{
    const std::optional<Reading> zxing = ReadZxingIsolated(sheet);
    if (zxing && zxing->aborted) {
        ++gZxingAborted;
        std::fprintf(stderr, "zxing-cpp aborted on %s\n", name.c_str());
    }
    row.outsideReader = zxing.has_value();
    if (zxing)
        row.zxing.Add(*zxing);
    Sheet ours = sheet;
    if (!ours.expected && zxing && zxing->read)
        ours.expected = LastZxingText();
    const Reading given = ReadOurs(ours, skew), unknown = ReadOurs(ours, kSkewUnknownToReader);
    row.given.Add(given);
    row.unknown.Add(unknown);
    ++row.pages;
    checks.Expect(!given.misread && !unknown.misread, name + ": ours misread");
}

void ReadCases(bool full, const std::string& only, Table& table, Checks& checks)
{
    for (const RateCase& c : RateCases(full)) {
        const std::string name = c.kind + " / " + c.condition;
        if (name.find(only) == std::string::npos)
            continue;
        std::string why;
        const std::optional<barpages::Page> page = MakePage(c, &why);
        if (!page) {
            std::fprintf(stderr, "no page for %s: %s\n", name.c_str(), why.c_str());
            continue;
        }
        Row& row = table.At(barpages::KindName(c.spec.kind), c.kind, c.condition);
        row.outside = OutsideRange(c.spec, page->truth());
        // Aztec is held to the goal on clean symbols only: its reader
        // corrects nothing.
        row.goal = row.outside.empty() && (c.spec.kind != barpages::Kind::Aztec || c.condition == "clean");
        const Sheet sheet{page->Grey(), SymbolZone(*page), page->Dpi(), c.spec.kind, page->truth().payload};
        ReadPage(sheet, page->truth().skew, row, checks, name);
        // zxing-cpp misses some full pages (Aztec of modules short of whole
        // pixels); the quick set's pages are all its own.
        if (!full && c.condition == "clean" && row.outsideReader)
            checks.Expect(row.zxing.read == row.pages, name + ": zxing-cpp does not read its own page");
    }
}

// A PNG file as an 8-bit top-down bitmap.
DibInfo* LoadGrey(const fs::path& path, int dpi)
{
    const QImage image = QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull())
        return nullptr;
    const int ppm = int(std::lround(dpi / 0.0254));
    DibInfo* dib = DibCreate(image.width(), -image.height(), ppm, ppm, 8);
    if (!dib)
        return nullptr;
    const DibHolder holder(dib);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(const_cast<uint8_t*>(holder.Line(y)), image.constScanLine(y), size_t(image.width()));
    return dib;
}

// Printed sheets at 300 dpi, each read whole (the first `limit` in name
// order); what zxing-cpp reads is what ours must give.
void ReadSheets(const fs::path& folder, size_t limit, Table& table, Checks& checks)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    files.resize(std::min(files.size(), limit));
    checks.Expect(!files.empty(), "no sheets in " + folder.string());
    for (const fs::path& file : files) {
        DibInfo* grey = LoadGrey(file, 300);
        checks.Expect(grey != nullptr, file.string() + ": not loaded");
        if (!grey)
            continue;
        Row& row = table.At("PDF417 printed sheets", "PDF417 printed sheets", "whole sheet, 300 dpi");
        row.outside = "rows 18 px";
        const Sheet sheet{grey, {0, 0, int16_t(grey->biWidth - 1), int16_t(std::abs(grey->biHeight) - 1)}, 300,
                          barpages::Kind::Pdf417, std::nullopt};
        const std::optional<Reading> zxing = ReadZxingIsolated(sheet);
        // The signature blank carries no symbol.
        if (file.stem() != "zp08_p")
            checks.Expect(zxing && zxing->read, file.string() + ": zxing-cpp does not read the sheet");
        ReadPage(sheet, 0, row, checks, file.filename().string());
        DibFree(grey);
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool full = false;
    std::optional<fs::path> sheets;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full") == 0)
            full = true;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--sheets") == 0 && i + 1 < argc)
            sheets = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--full] [--only TEXT] [--sheets FOLDER]\n", argv[0]);
            return 2;
        }
    }
    Table table;
    Checks checks;
    ReadCases(full, only, table, checks);
    if (sheets)
        ReadSheets(*sheets, full ? SIZE_MAX : 1, table, checks);
    table.Print(stdout);
    table.PrintSummary(stdout);
    if (full)
        table.PrintByCondition(stdout);
    if (gZxingAborted > 0)
        std::printf("\nzxing-cpp aborted on %d pages (counted as not read)\n", gZxingAborted);
    std::printf("\n%d passed, %d failed\n", checks.passed, checks.failed);
    return checks.failed ? 1 : 0;
}
