// libFuzzer entry: a device-dependent bitmap file read into a bitmap.

#include "fuzz_support.h"
#include "quiet_grulen.h"

#include <gdi/objects.h>
#include <grulen/ddb_file.h>
#include <grulen/grulen_object.h>

// Input that yields no bitmap is not a failure: the run still returns 0. A bitmap that is made
// belongs to this function, which deletes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::quietConsole();
    fuzz::quietGrulen();
    if (HBITMAP bitmap = ReadDDB(fuzz::writeInput(data, size, ".ddb").c_str())) {
        BITMAP described{};
        GetObject(bitmap, sizeof described, &described);
        DeleteObject(bitmap);
    }
    GrulenObject::GetError();
    return 0;
}
