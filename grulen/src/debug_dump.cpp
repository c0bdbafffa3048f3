#include "debug_dump.h"

#include <cstdint>
#include <string>

#include "grulen/assert_report.h"
#include "grulen/bin_file.h"
#include "grulen/global_memory.h"
#include "host.h"

namespace {

std::string g_path;        // empty: the default, found when first needed
bool g_recording = false;  // once set, the whole sequence records
uint32_t g_readPosition = 0;

} // namespace

void ChkDumpSetFile(const char* path)
{
    g_path = path ? path : "";
    g_recording = false;
    g_readPosition = 0;
}

const char* ChkDumpGetFile()
{
    if (g_path.empty())
        g_path = grulen::detail::scratchFile("dump.tmp");
    return g_path.c_str();
}

int ChkDumpExists()
{
    return grulen::detail::fileExists(ChkDumpGetFile());
}

int ChkDumpWrite(const unsigned char* buf, unsigned short len)
{
    BinFile f(ChkDumpGetFile(), OP_APPEND);
    if (!f.IsReady() || !f.blSeek(0, 2) || !f.blWrite(buf, len)) {
        GRULEN_REPORT("0");
        return 0;
    }
    return 1;
}

int ChkDumpRead(unsigned char* buf, unsigned short len)
{
    if (!ChkDumpExists()) {
        GRULEN_REPORT("0");
        return 0;
    }
    BinFile f(ChkDumpGetFile(), OP_READ);
    if (!f.IsReady() || !f.blSeek(int32_t(g_readPosition), 0) || !f.blRead(buf, len)) {
        GRULEN_REPORT("0");
        return 0;
    }
    g_readPosition += len;
    return 1;
}

int ChkDump(const unsigned char* buf, unsigned short len, unsigned short* diffs)
{
    if (!buf) {
        GRULEN_REPORT("0");
        return 0;
    }
    unsigned short unused = 0;
    if (!diffs)
        diffs = &unused;
    *diffs = 0;
    if (!ChkDumpExists())
        g_recording = true;
    if (g_recording)
        return ChkDumpWrite(buf, len);
    if (len == 0)
        return 1; // nothing to compare, and a block of 0 bytes cannot be had
    auto* recorded = static_cast<unsigned char*>(__grulenAllocPtr(len));
    if (!recorded) {
        GRULEN_REPORT("0");
        return 0;
    }
    const int res = ChkDumpRead(recorded, len);
    if (!res)
        GRULEN_REPORT("res");
    else
        *diffs = ChkDumpDiff(recorded, buf, len);
    __grulenFreePtr(recorded);
    return res;
}

unsigned short ChkDumpDiff(const unsigned char* a, const unsigned char* b, unsigned short len)
{
    unsigned short count = 0;
    for (unsigned i = 0; i < len; ++i)
        count += a[i] != b[i];
    return count;
}
