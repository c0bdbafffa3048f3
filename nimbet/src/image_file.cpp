#include "image_file.h"

#include <algorithm>

#include "format_tables.h"
#include "grulen/error_codes.h"
#include "imagekit/read.h"
#include "native_path.h"
#include "nimbet/nimbet.h"
#include "state.h"

#include <common/replace_file.h>

using namespace nimbet;

namespace {

// The last error of an open that the kit refused.
int16_t openFailure(imagekit::ErrorCode code)
{
    switch (code) {
    case imagekit::ErrorCode::FileNotFound:
    case imagekit::ErrorCode::AccessDenied:
    case imagekit::ErrorCode::ReadFailed: return ER_OPEN;
    case imagekit::ErrorCode::UnknownFormat:
    case imagekit::ErrorCode::UnsupportedFormat: return ER_FORMAT;
    case imagekit::ErrorCode::OutOfMemory: return ER_NOMEMORY;
    default: return ER_STRUCTURE;
    }
}

} // namespace

NimbetFile::NimbetFile()
{
    // Without a buffer every line goes over on its own, so a buffer that
    // cannot be had costs speed, not the transfer.
    takeBlock(buffer_, transferBufferSize());
}

NimbetFile::~NimbetFile()
{
    Close();
}

int NimbetFile::Open(const char* path, int mode, uint32_t* format, int16_t* pageCount)
{
    Close();
    if (mode != NIMBET_READ && mode != NIMBET_WRITE)
        return fail(NIMBET_ER_REFUSED);
    path_ = nativePath(path);
    mode_ = mode;
    if (path_.empty())
        return fail(ER_OPEN);
    const int opened = mode == NIMBET_READ ? OpenForReading(format, pageCount) : OpenForWriting(format);
    open_ = opened != 0;
    return opened;
}

int NimbetFile::OpenForReading(uint32_t* format, int16_t* pageCount)
{
    auto info = imagekit::readFileInfo(path_);
    if (!info)
        return fail(openFailure(info.code()));
    format_ = info->format;
    pageCount_ = info->pageCount;
    if (format)
        *format = format_;
    if (pageCount)
        *pageCount = int16_t(std::min(pageCount_, int(INT16_MAX)));
    if (!describePage(info->firstPage, page_))
        return fail(ER_FORMAT);
    describedPage_ = 0;
    return 1;
}

int NimbetFile::OpenForWriting(uint32_t* format)
{
    // Nothing is created yet: the file is replaced only by a write that
    // succeeds, so an open that is never written leaves any old file whole.
    if (!common::canReplaceFile(path_))
        return fail(ER_CREATE);
    format_ = format && *format ? *format : writableFormatByExtension(path_);
    return 1;
}

void NimbetFile::Close()
{
    open_ = false;
    greyImage_.reset();
    greyPage_ = -1;
    describedPage_ = -1;
}
