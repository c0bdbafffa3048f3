// libFuzzer entry: a grey TIFF opened by the grey TIFF reader, its rows read
// whole, in bands and as a rectangle.

#include "fuzz_support.h"
#include "quiet_grulen.h"

#include <grulen/from_gtif.h>
#include <grulen/grulen_object.h>

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::quietConsole();
    fuzz::quietGrulen();
    FromGTif reader(fuzz::writeInput(data, size, ".tif").c_str());
    ImageInfo info{};
    if (reader.isOk() && reader.GetParams(info)) {
        // The reader takes only a strip the file holds whole, so the rows fit in the input's size.
        std::vector<unsigned char> rows(std::size_t{info.bytesPerRow} * info.height + 1);
        reader.GetPortion(rows.data(), short{0}, static_cast<short>(std::min<int>(info.height, 32767)));
        const int band = std::max(1, info.height / 3);
        reader.GetPortion(rows.data(), static_cast<short>(band), static_cast<short>(band));
        const short x1 = static_cast<short>(std::min<int>(info.width, 32767) - 1);
        const short y1 = static_cast<short>(std::min<int>(info.height, 32767) - 1);
        reader.GetPortion(rows.data(), short{1}, short{1}, x1, y1);
        reader.GetPortion(rows.data(), short{0}, short{0}, short{-1}, short{2}); // outside: refused
    }
    GrulenObject::GetError();
    return 0;
}
