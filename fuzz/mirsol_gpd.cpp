// libFuzzer entry: whatever bytes come in are a form's dependency file. It
// is loaded, every record and message is asked for, the records are written
// back in order and the written file is loaded again.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <baslo/baslo.h>

#include "gpd/gpd_file.h"
#include "scratch_folder.h"

namespace {

std::string g_folder;
std::string g_input;
std::string g_output;

void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

void Quiet(const char*, void*) {}

void Walk(CGpdFile& gpd)
{
    auto copy = std::make_unique<tagGpdRecord>();
    char text[256];
    for (int i = 0; i < gpd.GetRecordCount(); ++i) {
        gpd.CopyRecord(copy.get(), i);
        gpd.GetErrorText(text, i);
        gpd.FindRecordById(copy->Id);
        gpd.FieldPosition(i, "a");
        gpd.AppendOrder(i, i == 0 ? -1 : 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = MakeScratchFolder("mirsol-gpd-fuzz");
    g_input = g_folder + "/ZP12.gpd";
    g_output = g_folder + "/saved.gpd";
    std::atexit(RemoveFolder);
    basloSetConsoleHandler(Quiet, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FILE* out = std::fopen(g_input.c_str(), "wb");
    if (!out || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0)
        std::abort();

    CGpdFile gpd;
    gpd.Load(g_input.c_str());
    Walk(gpd);
    if (gpd.Save(g_output.c_str())) {
        CGpdFile again;
        again.Load(g_output.c_str());
        Walk(again);
    }
    return 0;
}
