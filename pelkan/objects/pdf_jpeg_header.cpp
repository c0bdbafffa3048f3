/*
 * Finds the frame header of a JPEG by walking its markers from the start of the stream. Segments
 * before the frame are skipped by their stated length, and the first frame header decides the
 * result. Each helper reports a short read as false, which ends the walk.
 */
#include "objects/pdf_jpeg_header.h"

namespace {

constexpr int kMarkerStart = 0xFF;
constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;
constexpr int kHuffmanTables = 0xC4;
constexpr int kExtension = 0xC8;
constexpr int kArithmeticTables = 0xCC;

bool readByte(std::istream& in, int& byte)
{
    // The result stays an int so that a data byte of 0xFF is not mistaken for the end of the file.
    const int read = in.get();
    if (read == std::char_traits<char>::eof())
        return false;
    byte = read;
    return true;
}

bool readWord(std::istream& in, int32_t& word)
{
    int high = 0;
    int low = 0;
    if (!readByte(in, high) || !readByte(in, low))
        return false;
    // The high byte comes first: 0x01 0x2C is 300.
    word = (high << 8) | low;
    return true;
}

// The code of the next marker; fill bytes (repeated 0xFF) are skipped.
bool readMarker(std::istream& in, int& code)
{
    int byte = 0;
    if (!readByte(in, byte) || byte != kMarkerStart)
        return false;
    // FF FF C0 therefore yields the code C0.
    do {
        if (!readByte(in, byte))
            return false;
    } while (byte == kMarkerStart);
    code = byte;
    return true;
}

bool isFrameHeader(int code)
{
    return code >= 0xC0 && code <= 0xCF && code != kHuffmanTables && code != kExtension &&
           code != kArithmeticTables;
}

// Markers that stand alone, with no length after them.
bool standsAlone(int code)
{
    return code == 0x01 || (code >= 0xD0 && code <= 0xD7);
}

bool readFrame(std::istream& in, tagJpegHeader& header)
{
    int32_t length = 0;
    int precision = 0;
    int components = 0;
    // Height precedes width in a frame. The length counts its own two bytes, so three components
    // need 8 + 9 = 17.
    if (!readWord(in, length) || length < 8 || !readByte(in, precision) || !readWord(in, header.height) ||
        !readWord(in, header.width) || !readByte(in, components))
        return false;
    header.precision = precision;
    header.components = components;
    // A frame lists three bytes per component after its eight fixed ones.
    return length == 8 + 3 * components && header.width > 0 && header.height > 0;
}

} // namespace

bool ReadJpegHeader(std::istream& in, tagJpegHeader& header)
{
    int code = 0;
    if (!readMarker(in, code) || code != kStartOfImage)
        return false;
    while (readMarker(in, code)) {
        if (isFrameHeader(code))
            return readFrame(in, header);
        if (code == kStartOfScan || code == kEndOfImage || code == kStartOfImage)
            return false;
        // Reading a length here would take the next marker's bytes for a size.
        if (standsAlone(code))
            continue;
        int32_t length = 0;
        // The length includes its own two bytes, so anything below 2 is malformed; 16 leaves 14 to
        // skip.
        if (!readWord(in, length) || length < 2)
            return false;
        // Running into the end of the file while ignoring does not set the fail bit, so the count
        // is what shows a cut-off segment.
        if (!in.ignore(length - 2) || in.gcount() != length - 2)
            return false;
    }
    return false;
}

const char* JpegColorSpace(int32_t components)
{
    switch (components) {
    case 1:
        return "DeviceGray";
    case 3:
        return "DeviceRGB";
    case 4:
        return "DeviceCMYK";
    default:
        return "";
    }
}
