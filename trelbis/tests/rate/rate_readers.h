#pragma once
// The two readers of the decode-rate table and the reading benchmark, each
// given an 8-bit top-down page and a zone of it:
// - ours: the zone's Otsu level binarizes the page, the line extractor runs
//   over it as field recognition runs it, and BAR_RecogField reads the
//   field, with the skew given or left for the extractor to measure;
// - zxing-cpp: ReadBarcodes on the grey zone, for the kind's format only,
//   trying harder.
// Every symbol either reader returns is compared whole with the expected
// text: for ours, every piece of every result entry.

#include <barpages/bar_pages.h>
#include <hh/geometry16.h>

#include <optional>
#include <string>

struct DibInfo;

namespace rate {

struct Reading {
    bool read = false;      // a symbol gave exactly the expected text
    bool misread = false;   // a symbol gave anything else
    bool failed = false;    // ours only: BAR_RecogField returned 0
    bool aborted = false;   // zxing-cpp only: it stopped the process reading the page
    double ms = 0;
};

struct Sheet {
    DibInfo* grey;          // 8 bits a pixel, top row first
    tagRect16 zone;         // inclusive, in page pixels
    int dpi;
    barpages::Kind kind;
    // What a reader must give; without it any symbol counts as read.
    std::optional<std::string> expected;
};

inline constexpr int kSkewUnknownToReader = 2147483647;

// skew in 1/1024 radian, or kSkewUnknownToReader.
Reading ReadOurs(const Sheet& sheet, int skew);

// zxing-cpp's reading; nothing for a kind it has no reader of.
std::optional<Reading> ReadZxing(const Sheet& sheet);

// The same in a child process. zxing-cpp 1.4 stops its process on a failed
// assertion (in Result::operator==, where ReadBarcodes compares a linear
// symbol read on several lines with a later one of the same text, of a
// coarser layer of the page, say) on some pages: such a page comes back
// aborted, read by no one, and the caller goes on with the next.
std::optional<Reading> ReadZxingIsolated(const Sheet& sheet);

// What zxing-cpp read last (its first symbol), for sheets without truth.
const std::string& LastZxingText();

// The zone of a page's symbol: its box widened by 5 mm, within the page.
tagRect16 SymbolZone(const barpages::Page& page);

} // namespace rate
