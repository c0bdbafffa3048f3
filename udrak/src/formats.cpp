// The formats the image manager reads and writes, for callers' dialogs.

#include "report.h"
#include "udrak_object.h"

#include <nimbet/nimbet.h>
#include <udrak/udrak.h>

#include <algorithm>
#include <cstring>

namespace {

// At most 255 characters, always terminated.
void CopyText(char (&target)[256], const char* text)
{
    std::strncpy(target, text ? text : "", sizeof target - 1);
    target[sizeof target - 1] = '\0';
}

} // namespace

int UdrakGetOutImageType(UDRAK* image) { return udrak::Empty(image) ? UDRAK_REPORTED() : 1; }

int UdrakSetOutImageType(UDRAK* image) { return udrak::Empty(image) ? UDRAK_REPORTED() : 1; }

int UdrakGetGrey2xx(UDRAK*) { return 0; }

int UdrakGetSaveFormat(UDRAK* image, int32_t* count, tagUdrakSaveFormat* record)
{
    if (!image || !count || !record)
        return 0;
    tSaveFormatInfo info{};
    if (!XDibIO::GetWriteFormat(*count, *count, info))
        return 0;
    *record = tagUdrakSaveFormat{};
    record->format = static_cast<int32_t>(info.format);
    record->depths = static_cast<int32_t>(info.depths);
    record->flags = static_cast<int32_t>(info.flags);
    CopyText(record->name, info.name);
    CopyText(record->patterns, info.patterns);
    CopyText(record->extension, info.extension);
    return 1;
}

int UdrakGetBriefFormat(UDRAK* image, int32_t* count, tagUdrakBriefFormat* record)
{
    if (!image || !count || !record)
        return 0;
    tBriefFormatInfo info{};
    if (!XDibIO::GetBriefFormat(*count, *count, info))
        return 0;
    *record = tagUdrakBriefFormat{};
    record->format = static_cast<int32_t>(info.format);
    CopyText(record->name, info.name);
    CopyText(record->patterns, info.patterns);
    CopyText(record->extension, info.extension);
    return 1;
}

// The file-dialog filters are the image-file library's: one list of formats
// for every dialog of the engine.
void UdrakGetWinFormatsRd(char* buffer, uint32_t size, int16_t selector)
{
    const char* filter = nullptr;
    nimbetGetWinFormatsRd(&filter, static_cast<uint16_t>(selector));
    if (buffer && filter && std::strlen(filter) < size)
        std::memcpy(buffer, filter, std::strlen(filter) + 1);
}

void UdrakGetWinFormatsWr(char* buffer, uint32_t size, uint32_t* formats, uint32_t capacity, int16_t selector)
{
    const char* filter = nullptr;
    const uint32_t* numbers = nullptr;
    const int count = nimbetGetWinFormatsWr(&filter, &numbers, static_cast<uint16_t>(selector));
    if (!buffer || !formats || !filter || count < 0 || std::strlen(filter) >= size ||
        static_cast<uint32_t>(count) > capacity)
        return;
    std::memcpy(buffer, filter, std::strlen(filter) + 1);
    std::copy(numbers, numbers + count, formats);
}
