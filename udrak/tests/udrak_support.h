#pragma once
// Helpers of the image manager's tests: image handles that clean up after
// themselves, the console lines a call reports, and a picture's rows.

#include "test_images.h"

#include <udrak/udrak.h>

#include <baslo/baslo.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace udrak_test {

struct Deleter {
    void operator()(UDRAK* image) const { UdrakDelete(image); }
};
using Image = std::unique_ptr<UDRAK, Deleter>;

inline Image NewImage()
{
    Image image(UdrakNew());
    EXPECT_NE(image, nullptr);
    return image;
}

// An image holding the grid (see pexlo_test::Fill).
inline Image ImageOf(const pexlo_test::Grid& grid, int32_t bits, const std::vector<RGBQUAD>& palette = {},
                     uint16_t dpi = 0)
{
    Image image = NewImage();
    pexlo_test::Fill(*UdrakGetXDib(image.get()), grid, bits, palette, dpi);
    return image;
}

// Collects the console lines written while it lives.
class ConsoleLines {
public:
    ConsoleLines() { basloSetConsoleHandler(&Add, this, BASLO_CONSOLE_HANDLER_ONLY); }
    ~ConsoleLines() { basloSetConsoleHandler(nullptr, nullptr, 0); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // The number of "*** File <name>, line <n>" reports.
    int reports() const
    {
        int count = 0;
        for (const std::string& line : lines_)
            count += line.rfind("*** File ", 0) == 0 && line.find(".cpp, line ") != std::string::npos;
        return count;
    }
    void clear() { lines_.clear(); }

private:
    static void Add(const char* line, void* self) { static_cast<ConsoleLines*>(self)->lines_.emplace_back(line); }
    std::vector<std::string> lines_;
};

// Every row through the row reader, each rowBytes long.
inline std::vector<std::vector<uint8_t>> Rows(UDRAK* image)
{
    std::vector<std::vector<uint8_t>> rows;
    IImxs* reader = UdrakGetIImxs(image);
    tagImxsInfo info;
    if (!reader || !reader->Open(IMXS_READ))
        return rows;
    reader->GetInfo(info);
    for (int32_t y = 0; y < info.height; ++y) {
        std::vector<uint8_t> row(info.rowBytes);
        EXPECT_EQ(reader->Read(row.data(), y, 1), 1);
        rows.push_back(std::move(row));
    }
    reader->Close();
    return rows;
}

// A format the save dialogs offer: its name, the extension of its first
// pattern ("*.bmp;*.dib" gives ".bmp") and the number a save takes.
struct OfferedFormat {
    std::string name;
    std::string extension;
    uint32_t format = 0;
};

// The writable formats as the dialogs get them, from UdrakGetWinFormatsWr.
inline std::vector<OfferedFormat> OfferedFormats()
{
    char text[2048] = {};
    uint32_t numbers[64] = {};
    UdrakGetWinFormatsWr(text, sizeof text, numbers, std::size(numbers), 0);
    std::vector<OfferedFormat> offered;
    for (std::string_view rest = text; !rest.empty() && offered.size() < std::size(numbers);) {
        const std::size_t bar = rest.find('|');
        const std::size_t end = bar == std::string_view::npos ? bar : rest.find('|', bar + 1);
        if (end == std::string_view::npos) {
            ADD_FAILURE() << "no \"name|patterns|\" piece: " << rest;
            break;
        }
        const std::string_view patterns = rest.substr(bar + 1, end - bar - 1);
        offered.push_back({std::string(rest.substr(0, bar)), std::string(patterns.substr(1, patterns.find(';') - 1)),
                           numbers[offered.size()]});
        rest.remove_prefix(end + 1);
    }
    return offered;
}

// The offered format of that name; a failure when none is.
inline OfferedFormat Offered(const std::string& name)
{
    for (OfferedFormat& format : OfferedFormats())
        if (format.name == name)
            return format;
    ADD_FAILURE() << "the dialogs do not offer " << name;
    return {};
}

// The formats the dialogs offer that the imaging kit has no encoder for.
inline const std::vector<std::string> kOfferedWithoutEncoder{
    "Windows Metafile", "Clipboard format", "Macintosh PICT",
    "CALS Raster",      "X-Window Bitmap",  "X-Window pixmap",
    "X-Window dump",    "Adobe PhotoShop",  "CCITT_G3 Compressed Bitmap",
    "Lumbrix 2xx"};

} // namespace udrak_test
