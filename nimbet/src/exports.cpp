// The library's exported functions.

#include <new>

#include "filters.h"
#include "format_tables.h"
#include "grulen/assert_report.h"
#include "grulen/error_codes.h"
#include "image_file.h"
#include "nimbet/nimbet.h"
#include "state.h"

using namespace nimbet;

NimbetFile* nimbetOpenFile(const char* path, int mode, uint32_t* format, int16_t* pageCount)
{
    NimbetFile* file = new (std::nothrow) NimbetFile;
    if (!file) {
        fail(ER_NOMEMORY);
        return nullptr;
    }
    if (!file->Open(path, mode, format, pageCount)) {
        delete file;
        return nullptr;
    }
    return file;
}

int nimbetCloseFile(NimbetFile* file)
{
    delete file;
    return 1;
}

int nimbetReadImage(NimbetFile* file, tagImgImport* methods, int page)
{
    if (!file)
        return fail(ER_READ);
    return file->Read(methods, page);
}

int nimbetWriteImage(NimbetFile* file, tagImgImport* methods)
{
    if (!file)
        return fail(ER_WRITE);
    return file->Write(methods);
}

int nimbetGetAvailFormats(int which, const tagNimbetFormat** table, int16_t* count)
{
    std::span<const tagNimbetFormat> formats;
    if (which == NIMBET_READ_FORMATS)
        formats = readableFormats();
    else if (which == NIMBET_WRITE_FORMATS)
        formats = writableFormats();
    else
        GRULEN_REPORT("0");
    if (table)
        *table = formats.empty() ? nullptr : formats.data();
    if (count)
        *count = int16_t(formats.size());
    return !formats.empty();
}

int nimbetGetWinFormatsRd(const char** text, uint16_t selector)
{
    return readFilter(text, selector);
}

int nimbetGetWinFormatsWr(const char** text, const uint32_t** formats, uint16_t selector)
{
    return writeFilter(text, formats, selector);
}

int16_t nimbetGetErrCode()
{
    return lastError();
}

char* nimbetGetErrorMessage(char* buffer)
{
    if (buffer)
        buffer[0] = '\0';
    return buffer;
}

uint32_t nimbetSetBufferSize(uint32_t size)
{
    return transferBufferSize() = size;
}

uint32_t nimbetGetBufferSize()
{
    return transferBufferSize();
}
