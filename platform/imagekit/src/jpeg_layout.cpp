#include "jpeg_layout.h"

#include "kit_error.h"
#include "pixels.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace imagekit::detail {

namespace {

// Coefficients the decoder visits: every scan touches each coefficient of
// its band in every block it covers, and the last pass transforms every
// block. Any page of about 16 megapixels decoded a few times over may cost
// that; beyond it, 1024 visits for each byte of the file, more than a page
// of one level takes when coded progressively in the fewest bits (768).
constexpr uint64_t kWorkAnyFile = uint64_t{64} << 20;
constexpr uint64_t kWorkPerFileByte = 1024;
// A block's 64 coefficients as libjpeg keeps them for a page of several scans.
constexpr uint64_t kCoefficientBytesPerBlock = 128;

uint32_t be16(Bytes data, std::size_t at) { return uint32_t{data[at]} << 8 | data[at + 1]; }

bool isFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
bool isRestart(uint8_t m) { return m >= 0xD0 && m <= 0xD7; }

void readFrame(Bytes p, uint8_t marker, JpegLayout& layout)
{
    if (p.size() < 6)
        return;
    layout.frameMarker = marker;
    layout.height = be16(p, 1);
    layout.width = be16(p, 3);
    for (std::size_t i = 0, at = 6; i < p[5] && at + 3 <= p.size(); ++i, at += 3)
        layout.components.push_back({p[at], std::clamp(p[at + 1] >> 4, 1, 4), std::clamp(p[at + 1] & 15, 1, 4)});
}

bool readScanHeader(Bytes p, const JpegLayout& layout, JpegLayout::Scan& scan)
{
    if (p.empty() || p.size() < 1 + 2u * p[0] + 3)
        return false;
    const std::size_t count = p[0];
    for (std::size_t i = 0; i < count; ++i) {
        auto it = std::find_if(layout.components.begin(), layout.components.end(),
                               [&](const JpegLayout::Component& c) { return c.id == p[1 + 2 * i]; });
        if (it == layout.components.end())
            return false;
        scan.components.push_back(static_cast<std::size_t>(it - layout.components.begin()));
    }
    scan.ss = p[1 + 2 * count];
    scan.se = p[2 + 2 * count];
    scan.ah = p[3 + 2 * count] >> 4;
    scan.al = p[3 + 2 * count] & 15;
    return true;
}

// Where a scan's entropy-coded data ends: at the first marker other than a
// restart (a coded 0xFF is followed by a stuffed 0).
std::size_t entropyEnd(Bytes data, std::size_t from)
{
    for (std::size_t at = from; at < data.size();) {
        const auto* ff = static_cast<const uint8_t*>(std::memchr(data.data() + at, 0xFF, data.size() - at));
        if (!ff)
            break;
        at = static_cast<std::size_t>(ff - data.data());
        if (at + 1 < data.size() && (data[at + 1] == 0 || isRestart(data[at + 1]))) {
            at += 2;
            continue;
        }
        return at;
    }
    return data.size();
}

uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }
uint64_t roundUp(uint64_t a, uint64_t b) { return ceilDiv(a, b) * b; }

// Blocks of each component, as the scans cover them and as libjpeg keeps them.
class Blocks {
public:
    explicit Blocks(const JpegLayout& layout) : layout_(layout)
    {
        for (const auto& c : layout.components) {
            hMax_ = std::max(hMax_, c.h);
            vMax_ = std::max(vMax_, c.v);
        }
    }

    // A scan of one component covers its own blocks; an interleaved scan
    // whole units of every component's blocks, padding included.
    uint64_t inScan(const JpegLayout::Scan& scan, std::size_t c) const
    {
        const auto& comp = layout_.components[c];
        if (scan.components.size() == 1)
            return across(comp) * down(comp);
        return ceilDiv(layout_.width, 8u * hMax_) * comp.h * ceilDiv(layout_.height, 8u * vMax_) * comp.v;
    }

    uint64_t kept() const
    {
        uint64_t total = 0;
        for (const auto& comp : layout_.components)
            total += roundUp(across(comp), comp.h) * roundUp(down(comp), comp.v);
        return total;
    }

private:
    uint64_t across(const JpegLayout::Component& c) const { return ceilDiv(ceilDiv(uint64_t{layout_.width} * c.h, hMax_), 8); }
    uint64_t down(const JpegLayout::Component& c) const { return ceilDiv(ceilDiv(uint64_t{layout_.height} * c.v, vMax_), 8); }

    const JpegLayout& layout_;
    int hMax_ = 1, vMax_ = 1;
};

} // namespace

JpegLayout readJpegLayout(Bytes data)
{
    JpegLayout layout;
    std::size_t at = 2; // after the start of image
    while (at < data.size()) {
        // libjpeg passes over anything between a segment and the next marker.
        while (at < data.size() && data[at] != 0xFF)
            ++at;
        while (at < data.size() && data[at] == 0xFF)
            ++at;
        if (at >= data.size())
            break;
        const uint8_t marker = data[at++];
        if (marker == 0xD9) // end of image
            break;
        if (marker == 0xD8 || marker == 0x01 || isRestart(marker))
            continue;
        if (data.size() - at < 2)
            break;
        const std::size_t length = be16(data, at);
        if (length < 2 || data.size() - at < length)
            break;
        const Bytes payload = data.subspan(at + 2, length - 2);
        at += length;
        if (isFrameMarker(marker) && layout.frameMarker == 0) {
            readFrame(payload, marker, layout);
        } else if (marker == 0xDA) {
            JpegLayout::Scan scan;
            const std::size_t end = entropyEnd(data, at);
            scan.codedBytes = end - at;
            if (readScanHeader(payload, layout, scan))
                layout.scans.push_back(std::move(scan));
            at = end;
        }
    }
    return layout;
}

Status checkJpegLayout(const JpegLayout& layout, uint64_t fileBytes, uint64_t pageBytes, const char* module)
{
    if (layout.frameMarker == 0 || layout.components.empty() || layout.width == 0 || layout.height == 0)
        return {}; // libjpeg refuses such a file itself
    const bool progressive = layout.frameMarker == 0xC2 || layout.frameMarker == 0xCA;
    const bool arithmetic = layout.frameMarker >= 0xC9;
    const Blocks blocks(layout);

    uint64_t work = 64 * blocks.kept();
    for (std::size_t i = 0; i < layout.scans.size(); ++i) {
        const auto& scan = layout.scans[i];
        // A Huffman code is one bit at the least: a block of a sequential
        // scan takes one for its DC difference and one to end its AC
        // coefficients, of a progressive DC scan one, of an AC scan nearly
        // none (a run of up to 32767 empty blocks takes one code).
        const uint64_t bitsPerBlock = arithmetic ? 0 : !progressive ? 2 : scan.ss == 0 ? 1 : 0;
        const uint64_t band = progressive ? static_cast<uint64_t>(std::max(scan.se - scan.ss + 1, 1)) : 64;
        uint64_t covered = 0;
        for (std::size_t c : scan.components)
            covered += blocks.inScan(scan, c);
        work += covered * band;
        if (covered * bitsPerBlock > 8 * scan.codedBytes)
            return makeError(ErrorCode::Truncated, module,
                             "scan " + std::to_string(i + 1) + " holds " + std::to_string(scan.codedBytes) +
                                 " bytes for " + std::to_string(covered) + " blocks");
    }
    for (std::size_t c = 0; c < layout.components.size(); ++c) {
        const bool reached = std::any_of(layout.scans.begin(), layout.scans.end(), [&](const JpegLayout::Scan& s) {
            return std::find(s.components.begin(), s.components.end(), c) != s.components.end() &&
                   (!progressive || (s.ss == 0 && s.ah == 0));
        });
        if (!reached)
            return makeError(ErrorCode::Truncated, module,
                             "no scan gives component " + std::to_string(c + 1) + " its first values");
    }
    if (work > kWorkAnyFile + kWorkPerFileByte * fileBytes)
        return makeError(ErrorCode::TooLarge, module,
                         std::to_string(layout.scans.size()) + " scans over " + std::to_string(blocks.kept()) +
                             " blocks: more work than a file of " + std::to_string(fileBytes) + " bytes warrants");
    // Arithmetic coding can spend less than a bit on a block: nothing bounds
    // its page by its bytes, so its memory is held to what any file may take.
    if (arithmetic) {
        const bool severalScans = progressive || layout.scans.empty() ||
                                  layout.scans.front().components.size() < layout.components.size();
        const uint64_t memory = pageBytes + (severalScans ? kCoefficientBytesPerBlock * blocks.kept() : 0);
        if (memory > kUncodedPageBytes)
            return makeError(ErrorCode::TooLarge, module,
                             "an arithmetic-coded page of " + std::to_string(memory) +
                                 " bytes, more than its data can be shown to fill");
    }
    return {};
}

} // namespace imagekit::detail
