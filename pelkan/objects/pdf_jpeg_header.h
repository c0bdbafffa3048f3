#pragma once
// What a JPEG file says of itself in its frame header: size, sample
// precision and component count. A picture is declared to PDF readers from
// these, since a reader draws a JPEG whose declared colour space does not
// match its components blank, without a word.

#include <cstdint>
#include <istream>

struct tagJpegHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t precision = 0;  // bits per sample, 8 for baseline files
    int32_t components = 0; // 1 grey, 3 colour, 4 CMYK
};

// Reads markers from the start of `in` up to the first frame header
// (SOF0 to SOF15, except the DHT, JPG and DAC markers that share the range)
// and fills `header` from it. Every segment is skipped by its own length,
// never read whole, so a file of any size costs a few reads. False, with
// `header` unspecified, when the data is not a JPEG, ends early, or reaches
// the scan or the end of the image first.
bool ReadJpegHeader(std::istream& in, tagJpegHeader& header);

// The PDF colour space of a component count: "DeviceGray", "DeviceRGB",
// "DeviceCMYK"; empty for any other count.
const char* JpegColorSpace(int32_t components);
