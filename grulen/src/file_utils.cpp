#include "grulen/file_utils.h"

#include <algorithm>
#include <string>

#include "grulen/assert_report.h"
#include "grulen/console.h"
#include "grulen/global_memory.h"
#include "host.h"

#include <common/replace_file.h>

namespace {

constexpr uint32_t kCopyBuffer = 32767;

// Copies an open source into the replacement's new file; 1 when every byte
// arrived and the file was closed cleanly.
int copyInto(const common::FileReplacement& replacement, BinFile& in)
{
    BinFile out;
    if (!out.Adopt(replacement.reopen(), OP_WRITE)) {
        GRULEN_REPORT("0");
        return 0;
    }
    void* buffer = __grulenAllocPtr(kCopyBuffer);
    if (!buffer) {
        GRULEN_REPORT("0");
        return 0;
    }
    const int copied = grulenFCpyBuf(out, in, buffer, kCopyBuffer);
    __grulenFreePtr(buffer);
    if (copied && !out.Close()) {
        // The last bytes may not have reached the disk.
        GrulenObject::SetError(ER_WRITE);
        GRULEN_REPORT("0");
        return 0;
    }
    return copied;
}

} // namespace

int grulenFKill(const char* path)
{
    return grulen::detail::removeFile(path) == 0;
}

int grulenFCpy(const char* dst, const char* src)
{
    BinFile in(src, OP_READ);
    if (!in.isOk()) {
        GRULEN_REPORT("0");
        return 0;
    }
    // Copying a file onto itself would empty it before reading it.
    if (grulen::detail::sameFile(dst, src)) {
        GrulenObject::SetError(ER_WRONGCALL);
        GRULEN_REPORT("0");
        return 0;
    }
    common::FileReplacement replacement(grulen::detail::nativePath(dst));
    if (replacement.error() != 0) {
        GrulenObject::SetError(grulen::detail::replacementStartError(replacement.error()));
        GRULEN_REPORT("0");
        return 0;
    }
    if (!copyInto(replacement, in))
        return 0;
    if (replacement.commit() != 0) {
        GrulenObject::SetError(ER_WRITE);
        GRULEN_REPORT("0");
        return 0;
    }
    return 1;
}

int grulenFCpyBuf(BinFile& dst, BinFile& src, void* buffer, uint32_t size)
{
    if (!src.isOk() || !dst.isOk() || !buffer || size == 0) {
        GRULEN_REPORT("0");
        return 0;
    }
    const int32_t length = src.FileLength();
    const int32_t position = src.Tell();
    if (length < 0 || position < 0) {
        src.SetErr(ER_READ);
        GRULEN_REPORT("0");
        return 0;
    }
    for (uint32_t left = uint32_t(std::max(length - position, 0)); left > 0;) {
        const uint32_t chunk = std::min(left, size);
        if (!src.blRead(buffer, chunk) || !dst.blWrite(buffer, chunk)) {
            GRULEN_REPORT("0");
            return 0;
        }
        left -= chunk;
    }
    return 1;
}

int grulenFMovSafe(const char* dst, const char* src)
{
    if (!grulenFCpy(dst, src)) {
        GRULEN_REPORT("0");
        return 0;
    }
    if (!grulenFKill(src)) {
        GRULEN_REPORT("0");
        return 0;
    }
    return 1;
}

int grulenFCanOpen(const char* path)
{
    BinFile bf;
    const int opened = bf.Open(path, OP_READ);
    const short err = GrulenObject::GetError();
    // The open's answer and its code must agree; only a mismatch is strange.
    if (opened != (err == ER_NONE)) {
        CONSOLE("Strange assertion failed:");
        CONSOLE("bf.isOk()=>%s", opened ? "TRUE" : "FALSE");
        CONSOLE("err (<=grulenObject::GetError())=>%d", err);
    }
    bf.Close();
    return err == ER_NONE;
}
