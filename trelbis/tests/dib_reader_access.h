#pragma once
// A page reader over a bitmap reader, as the tests bind one: lines in
// sequence through Read, at a position through ReadLines, the polarity the
// reader's info byte gives. One at a time: the entries carry no context.

#include <common/image_access.h>

#include "image/dib_reader.h"

namespace dib_reader_access {

inline DibImxsReader*& Current()
{
    static DibImxsReader* reader = nullptr;
    return reader;
}

inline tagImageAccess ReaderAccess(DibImxsReader& reader, bool withGet)
{
    Current() = &reader;
    auto open = [](tagBarImageInfo* out) -> int16_t {
        ImxsInfo info;
        if (!Current()->Open(&info))
            return 0;
        *out = tagBarImageInfo{uint16_t(info.height), uint16_t(info.width), uint16_t(info.bytesPerLine), 0,
                               uint16_t(info.dpiX), uint16_t(info.dpiY), info.invert, 0, 0, 0};
        return 1;
    };
    auto read = [](uint8_t* buffer, int32_t bytes) { return int16_t(Current()->Read(buffer, bytes)); };
    auto get = [](uint8_t* buffer, int32_t first, int32_t count) {
        return int16_t(Current()->ReadLines(buffer, first, count));
    };
    auto close = []() { return int16_t(Current()->Close()); };
    return tagImageAccess{open, read, withGet ? +get : nullptr, close};
}

} // namespace dib_reader_access
