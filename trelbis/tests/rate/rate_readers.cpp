// The two readers of the decode-rate table.

#include "tests/rate/rate_readers.h"

#include "tests/rate/rate_cases.h"

#include "image/dib_reader.h"
#include "recognition/line_fragments.h"
#include "recognition/recog_params.h"
#include "recognition/recog_stages.h"
#include "records/result_entry.h"

#include <barpages/zxing_format.h>
#include <ostrel/ostrel.h>
#include <trelbis/recog.h>

#include <ZXing/ReadBarcode.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace rate {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Piece(const tagBarResultEntry& entry, int k)
{
    size_t length = 0;
    const char* piece = BarEntryPiece(entry, k, BAR_RESULT_TEXT, &length);
    if (!piece)
        return "\x01(no piece)";
    // A binary piece may hold zero bytes; its count says how long it is.
    const int32_t bytes = entry.pieceBytes[k - 1];
    return bytes > 0 ? std::string(piece, size_t(bytes)) : std::string(piece, length);
}

// The entry against the expected text: one binary piece of its bytes, or
// the pieces the text splits into at "|".
bool Matches(const tagBarResultEntry& entry, const std::string& expected)
{
    if (entry.pieceCount == 1 && entry.pieceBytes[0] > 0)
        return Piece(entry, 1) == expected;
    const auto want = std::make_unique<tagBarResultEntry>();
    SplitResultText(expected.c_str(), want.get());
    if (want->pieceCount != entry.pieceCount)
        return false;
    for (int k = 1; k <= entry.pieceCount; ++k)
        if (Piece(*want, k) != Piece(entry, k))
            return false;
    return true;
}

// The road's stages as the library has them, each wrapped so that every
// symbol it decodes is judged against the page's text before the list
// goes; a stage the library lacks stays missing.
struct Judge {
    const std::string* expected = nullptr;
    Reading* reading = nullptr;

    void Take(const tagBarResultEntry& entry) const
    {
        if (entry.pieceCount <= 0)
            return;
        if (!expected || Matches(entry, *expected))
            reading->read = true;
        else
            reading->misread = true;
    }

    void TakeFirstPiece(const char* text) const
    {
        bool same = true;
        if (expected) {
            const auto want = std::make_unique<tagBarResultEntry>();
            SplitResultText(expected->c_str(), want.get());
            same = want->pieceCount > 0 && Piece(*want, 1) == text;
        }
        (same ? reading->read : reading->misread) = true;
    }
};

Judge gJudge;
BarRecogStages gLibrary{};

int JudgedPdf417(tagBarField* field, BarFragment* fragments, int32_t count, BarPdf417Decoded* decoded)
{
    const int located = gLibrary.pdf417(field, fragments, count, decoded);
    if (located == 1 && decoded->read && decoded->byteCount >= 0) {
        const auto entry = std::make_unique<tagBarResultEntry>();
        BarPutPdf417Decoded(*decoded, entry.get());
        gJudge.Take(*entry);
    }
    return located;
}

int JudgedDriver(tagImageAccess* access, BarFragment* fragments, int32_t count, tagBarField* field,
                 BarPageAndField* pageAndField, tagBarResultList* list)
{
    const int driven = gLibrary.driver(access, fragments, count, field, pageAndField, list);
    for (int i = 0; i < std::min(list->count, BAR_MAX_RESULTS); ++i)
        gJudge.Take(list->entries[i]);
    return driven;
}

// Judges whatever stages are active: the library's, or a test's.
int JudgedAztec(tagImageAccess* access, tagBarField* field, tagBarResultList* list)
{
    const int read = gLibrary.aztec(access, field, list);
    for (int i = 0; i < std::min(list->count, BAR_MAX_RESULTS); ++i)
        gJudge.Take(list->entries[i]);
    return read;
}

// The judged stages, over those active before, for one reading only: left
// in place, they would judge any later reading, of a test or of a client,
// into a reading that has gone.
class JudgedStages {
public:
    JudgedStages() : before_(BarActiveStages())
    {
        static const bool parameters = init_par(TRELBIS_STRUCT_INI, 0) == 1;
        (void)parameters;
        gLibrary = before_;
        judged_ = before_;
        judged_.pdf417 = before_.pdf417 ? JudgedPdf417 : nullptr;
        judged_.driver = before_.driver ? JudgedDriver : nullptr;
        judged_.aztec = before_.aztec ? JudgedAztec : nullptr;
        BarSetRecogStages(&judged_);
    }
    ~JudgedStages() { BarSetRecogStages(&before_); }
    JudgedStages(const JudgedStages&) = delete;
    JudgedStages& operator=(const JudgedStages&) = delete;

private:
    const BarRecogStages& before_;
    BarRecogStages judged_{};
};

tagRect32 Zone32(const tagRect16& zone) { return {zone.left, zone.top, zone.right, zone.bottom}; }

// The page black where its grey level is at most the zone's Otsu level.
DibInfo* BinarizeByZone(const Sheet& sheet)
{
    tagRect32 zone = Zone32(sheet.zone);
    int level = 127;
    DibGetOtsuLevels(&level, sheet.grey, 2, &zone);
    DibInfo* bw = DibCreate(sheet.grey, 1);
    if (!bw)
        return nullptr;
    const DibHolder grey(sheet.grey), black(bw);
    const int32_t width = grey.Width(), height = grey.Height();
    // Eight pixels a byte, each byte written whole; the bits past the last
    // pixel stay clear.
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = grey.Line(y);
        auto* to = const_cast<uint8_t*>(black.Line(y));
        int32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            uint8_t byte = 0;
            for (int32_t k = 0; k < 8; ++k)
                byte = uint8_t(byte << 1 | (from[x + k] > level));
            to[x >> 3] = byte;
        }
        for (; x < width; ++x)
            to[x >> 3] |= uint8_t((from[x] > level) << (7 - (x & 7)));
    }
    return bw;
}

} // namespace

Reading ReadOurs(const Sheet& sheet, int skew)
{
    const JudgedStages judged;
    Reading reading;
    gJudge = Judge{sheet.expected ? &*sheet.expected : nullptr, &reading};
    const Clock::time_point start = Clock::now();
    DibInfo* bw = BinarizeByZone(sheet);
    {
        tagBarField field{};
        std::strncpy(field.name, FieldName(sheet.kind), sizeof field.name - 1);
        field.zone = sheet.zone;
        field.skew = skew;
        field.greyImage = sheet.grey;
        field.bwImage = bw;
        tagBarPage page{};
        page.dpi = int16_t(sheet.dpi);
        BAR_PageStart(&page);
        tagBarResult result{};
        const int status = WithFieldLines(&field, [&] {
            // The driver's raster attempts read the page through the bound
            // reader: one of our own over the same image gives its access.
            DibImxsReader raster(bw, false);
            auto* access = const_cast<tagImageAccess*>(BindImageReader(&raster));
            const int recognised = BAR_RecogField(access, &field, &result);
            BindImageReader(nullptr);
            return recognised;
        });
        reading.failed = status != 1;
        // A symbol that reached the caller through a stage not judged above
        // is judged by its first piece.
        if (!reading.read && !reading.misread && result.text[0])
            gJudge.TakeFirstPiece(result.text);
        BAR_PageFinish();
    }
    DibFree(bw);
    reading.ms = MsSince(start);
    gJudge = Judge{};
    return reading;
}

namespace {
std::string gLastZxing;
}

std::optional<Reading> ReadZxing(const Sheet& sheet)
{
    const ZXing::BarcodeFormat format = barpages::ZxingFormat(sheet.kind);
    if (format == ZXing::BarcodeFormat::None)
        return std::nullopt;
    Reading reading;
    gLastZxing.clear();
    const Clock::time_point start = Clock::now();
    const DibHolder grey(sheet.grey);
    const tagRect16& z = sheet.zone;
    const ZXing::ImageView view(grey.Line(z.top) + z.left, z.right - z.left + 1, z.bottom - z.top + 1,
                                ZXing::ImageFormat::Lum, grey.BytesPerLine());
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true);
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    reading.ms = MsSince(start);
    for (const ZXing::Result& result : results) {
        if (!result.isValid())
            continue;
        const std::string bytes(result.bytes().begin(), result.bytes().end());
        if (gLastZxing.empty())
            gLastZxing = bytes;
        if (!sheet.expected || bytes == *sheet.expected)
            reading.read = true;
        else
            reading.misread = true;
    }
    return reading;
}

namespace {

// What the child hands back through its pipe, then the text's bytes.
struct ChildReading {
    bool read, misread;
    double ms;
    uint32_t textBytes;
};

bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

std::string ReadAll(int fd)
{
    std::string all;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        all.append(buffer, size_t(got));
    }
    return all;
}

} // namespace

std::optional<Reading> ReadZxingIsolated(const Sheet& sheet)
{
    if (barpages::ZxingFormat(sheet.kind) == ZXing::BarcodeFormat::None)
        return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0)
        return ReadZxing(sheet);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return ReadZxing(sheet);
    }
    if (child == 0) {
        ::close(fds[0]);
        const std::optional<Reading> reading = ReadZxing(sheet);
        const ChildReading out{reading->read, reading->misread, reading->ms, uint32_t(gLastZxing.size())};
        const bool sent = WriteAll(fds[1], &out, sizeof out) && WriteAll(fds[1], gLastZxing.data(), gLastZxing.size());
        ::_exit(sent ? 0 : 1); // no exit handlers: they belong to the parent
    }
    ::close(fds[1]);
    const std::string bytes = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ChildReading in{};
    Reading reading;
    gLastZxing.clear();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() < sizeof in) {
        reading.aborted = true;
        return reading;
    }
    std::memcpy(&in, bytes.data(), sizeof in);
    reading.read = in.read;
    reading.misread = in.misread;
    reading.ms = in.ms;
    gLastZxing = bytes.substr(sizeof in, in.textBytes);
    return reading;
}

const std::string& LastZxingText() { return gLastZxing; }

tagRect16 SymbolZone(const barpages::Page& page)
{
    const int margin = int(std::lround(5 / 25.4 * page.Dpi()));
    const tagRect16& box = page.truth().box;
    return tagRect16{int16_t(std::max(0, box.left - margin)), int16_t(std::max(0, box.top - margin)),
                     int16_t(std::min(page.Width() - 1, box.right + margin)),
                     int16_t(std::min(page.Height() - 1, box.bottom + margin))};
}

} // namespace rate
