// libFuzzer entry: measured bar and space widths through the linear
// readers. The first byte picks the field's code (0 to 8, 0 tries every
// reader) and, in its high bit, a guard line; each further pair of bytes
// is one width, the second byte its fraction in 256ths. A text read must be
// terminated within the decode record.

#include "fuzz_support.h"

#include "linear/linear_decode.h"
#include "linear/linear_readers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietConsole();
    if (size < 3 || size > 4097)
        return 0;
    tagBarField field{};
    field.code = int16_t(data[0] % 9);
    field.codabarStrip = data[0] & 0x40;
    const BarLines lines{10, 60, 0, (data[0] & 0x80) ? 80 : 0};
    const size_t elements = (size - 1) / 2;
    const auto n = int32_t((elements + 1) / 2);
    std::vector<int32_t> widths(size_t(2 * n), 1000);
    std::vector<double> real(size_t(2 * n), 1000);
    for (size_t i = 0; i < elements; ++i) {
        widths[i] = data[1 + 2 * i];
        real[i] = data[1 + 2 * i] + data[2 + 2 * i] / 256.0;
    }
    BarDecodeRecord decode{};
    decode.type = field.code;
    const int read = DecodeWidths(widths.data(), real.data(), n, lines, &field, &decode);
    if (std::memchr(decode.szResult, 0, sizeof decode.szResult) == nullptr || (read <= 0 && decode.szResult[0] != 0))
        __builtin_trap();
    char text[kLinearTextSize] = "unchanged";
    ReadCodeNew(widths.data(), real.data(), n, text);
    return 0;
}
