// libFuzzer entry: a pack whose files come from the input, opened (a
// journal left in it rolled back first), read record by record and text by
// text, and closed.
//
// Input: any number of pieces {file (u8: 0 main, 1 + NN for $NN, 14 the
// journal), length (u16, little-endian), bytes}; a file no piece gives is
// that of an empty pack.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <baslo/baslo.h>

#include "zandor_pack2.h"

namespace {

namespace fs = std::filesystem;

const int kRecordSizes[] = {2048, 2048, 2048, 1024, 512, 128, 128, 48, 128, 8, 0, 32, 64};

std::string Suffix(int file)
{
    if (file == 0)
        return "zandor";
    if (file == 14)
        return "$jn";
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "$%02d", file - 1);
    return suffix;
}

// The files of a new, empty pack.
std::map<int, std::string> EmptyPack()
{
    std::map<int, std::string> files;
    std::string header(2048, '\0');
    header[16] = 1;
    files[0] = header;
    for (int nn = 0; nn <= 12; ++nn) {
        std::string file;
        if (kRecordSizes[nn] != 0) {
            const uint32_t words[] = {0x465258, 12345, static_cast<uint32_t>(kRecordSizes[nn]), 16};
            file.assign(reinterpret_cast<const char*>(words), sizeof words);
        }
        files[nn + 1] = file;
    }
    return files;
}

const fs::path& Folder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "zandor-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code error;
            fs::remove_all(Folder(), error);
        });
        return fs::path(pattern);
    }();
    return folder;
}

void ReadEverything(ZandorPack2& pack)
{
    uint8_t record[2048];
    for (int nn = 0; nn < ZandorPack::kRecordFiles; ++nn) {
        XRecFile& file = pack.Records(nn);
        for (int n = 1; n <= file.GetCount(); ++n)
            file.Read(record, n);
    }
    XTxtHeap& heap = pack.Heap();
    for (int handle = 1; handle <= heap.Index().GetCount(); ++handle)
        heap.Get(handle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        basloSetConsoleHandler([](const char*, void*) {}, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
        basloSetReportHandler([](const BasloReport*, void*) { return 0; }, nullptr);
        return true;
    }();
    (void)quiet;

    std::map<int, std::string> files = EmptyPack();
    for (std::size_t at = 0; size - at >= 3;) {
        const int file = data[at] % 15;
        const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        files[file].assign(reinterpret_cast<const char*>(data + at + 3), length);
        at += 3 + length;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Folder(), error))
        fs::remove(entry.path(), error);
    for (const auto& [file, bytes] : files)
        std::ofstream(Folder() / ("pack." + Suffix(file)), std::ios::binary) << bytes;

    ZandorPack2 pack;
    if (pack.Open((Folder() / "pack.zandor").c_str(), 0))
        ReadEverything(pack);
    pack.Close();
    return 0;
}
