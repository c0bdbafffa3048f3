// libFuzzer entry: the JPEG header reader that declares a picture to PDF
// readers. It must stop at the data's end whatever the segment lengths say,
// and what it accepts must be a frame a reader can draw.

#include "objects/pdf_jpeg_header.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    tagJpegHeader header;
    if (!ReadJpegHeader(in, header))
        return 0;
    const bool sound = header.width > 0 && header.width <= 0xFFFF && header.height > 0 &&
                       header.height <= 0xFFFF && header.precision >= 0 && header.precision <= 0xFF &&
                       header.components >= 0 && header.components <= 0xFF;
    if (!sound)
        std::abort();
    (void)JpegColorSpace(header.components);
    return 0;
}
