#include "coder_harness.h"

#include "win/global_memory.h"

#include <baslo/baslo.h>

#include <ZXing/ReadBarcode.h>

#include <cstring>

namespace pdf417_testing {

namespace {

void PutInt32(std::array<uint8_t, 552>& bytes, size_t offset, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

} // namespace

std::array<uint8_t, 552> RecordBytes(const Record& record)
{
    std::array<uint8_t, 552> bytes{};
    std::memcpy(bytes.data(), record.dataPath.data(), std::min<size_t>(record.dataPath.size(), 255));
    PutInt32(bytes, 256, record.columns);
    PutInt32(bytes, 260, record.rows);
    PutInt32(bytes, 264, record.securityLevel);
    PutInt32(bytes, 268, record.moduleWidth);
    PutInt32(bytes, 272, record.moduleHeight);
    PutInt32(bytes, 276, record.xDpi);
    PutInt32(bytes, 280, record.yDpi);
    PutInt32(bytes, 284, 0);
    PutInt32(bytes, 288, 0);
    PutInt32(bytes, 292, 1);
    return bytes;
}

// Released as the printing side releases it: the handle from the pointer.
void DibDeleter::operator()(BITMAPINFOHEADER* dib) const
{
    HGLOBAL block = GlobalHandle(dib);
    GlobalUnlock(block);
    GlobalFree(block);
}

CoderResult RunCoder(const std::array<uint8_t, 552>& record)
{
    BITMAPINFOHEADER* dib = reinterpret_cast<BITMAPINFOHEADER*>(uintptr_t{1});  // must be overwritten
    CoderResult out;
    out.result = Pdf417_Coder(reinterpret_cast<const tagPdf417CoderParm*>(record.data()), &dib);
    out.dib.reset(dib);
    return out;
}

CoderResult RunCoder(const Record& record)
{
    return RunCoder(RecordBytes(record));
}

int GreyImage::runRight(int x, int y) const
{
    int end = x;
    while (end < width && dark(end, y) == dark(x, y))
        ++end;
    return end - x;
}

int GreyImage::runDown(int x, int y) const
{
    int end = y;
    while (end < height && dark(x, end) == dark(x, y))
        ++end;
    return end - y;
}

GreyImage ToGrey(const BITMAPINFOHEADER& dib)
{
    const auto* block = reinterpret_cast<const uint8_t*>(&dib);
    const auto* colours = reinterpret_cast<const RGBQUAD*>(block + dib.biSize);
    const uint8_t* bits = block + dib.biSize + 2 * sizeof(RGBQUAD);
    const size_t lineBytes = (static_cast<size_t>(dib.biWidth) + 31) / 32 * 4;

    GreyImage image;
    image.width = dib.biWidth;
    image.height = dib.biHeight;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* line = bits + static_cast<size_t>(image.height - 1 - y) * lineBytes;
        for (int x = 0; x < image.width; ++x) {
            const int index = (line[x >> 3] >> (7 - (x & 7))) & 1;
            const RGBQUAD& c = colours[index];
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                static_cast<uint8_t>((c.rgbRed + c.rgbGreen + c.rgbBlue) / 3);
        }
    }
    return image;
}

ConsoleRecorder::ConsoleRecorder()
{
    basloSetConsoleHandler(
        [](const char* line, void* context) { static_cast<std::vector<std::string>*>(context)->emplace_back(line); },
        &lines_, BASLO_CONSOLE_HANDLER_ONLY);
}

ConsoleRecorder::~ConsoleRecorder()
{
    basloSetConsoleHandler(nullptr, nullptr, 0);
}

ZXing::Result Decode(const GreyImage& image)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    return ZXing::ReadBarcode({image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum}, hints);
}

std::vector<uint8_t> DecodedBytes(const ZXing::Result& result)
{
    const ZXing::ByteArray& bytes = result.bytes();
    return {bytes.begin(), bytes.end()};
}

} // namespace pdf417_testing
