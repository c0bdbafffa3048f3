#pragma once
// A page reader over lines held by the test: any bytes, either polarity,
// with or without reading at a line position, failing where asked. Its
// entries carry no context, so one source is in use at a time.

#include <cstdint>
#include <cstring>
#include <vector>

#include <common/image_access.h>

namespace line_source {

struct Source {
    std::vector<std::vector<uint8_t>> lines; // all of one length
    int width = 0;                            // pixels
    uint8_t invert = 0;
    bool openFails = false;
    int failAtLine = -1;                      // this line reads short
    // What happened.
    int opened = 0, closed = 0, next = 0;
};

inline Source& Current()
{
    static Source s;
    return s;
}

inline int16_t Open(tagBarImageInfo* info)
{
    Source& s = Current();
    ++s.opened;
    if (s.openFails)
        return 0;
    *info = tagBarImageInfo{};
    info->wImageHeight = uint16_t(s.lines.size());
    info->wLineWidth = uint16_t(s.width);
    info->wLineBytes = uint16_t(s.lines.empty() ? 0 : s.lines[0].size());
    info->wDpiX = 300;
    info->wDpiY = 200;
    info->bInvert = s.invert;
    s.next = 0;
    return 1;
}

inline int16_t Read(uint8_t* buffer, int32_t bytes)
{
    Source& s = Current();
    int32_t done = 0;
    while (s.next < int(s.lines.size()) && bytes - done >= int32_t(s.lines[0].size())) {
        if (s.next == s.failAtLine)
            return int16_t(done + 1);
        std::memcpy(buffer + done, s.lines[size_t(s.next)].data(), s.lines[0].size());
        done += int32_t(s.lines[0].size());
        ++s.next;
    }
    return int16_t(done);
}

inline int16_t Get(uint8_t* buffer, int32_t first, int32_t count)
{
    Source& s = Current();
    int16_t done = 0;
    for (int32_t i = first; i < first + count && i < int(s.lines.size()); ++i, ++done) {
        if (i == s.failAtLine)
            return 0;
        std::memcpy(buffer + size_t(done) * s.lines[0].size(), s.lines[size_t(i)].data(), s.lines[0].size());
    }
    return done;
}

inline int16_t Close() { return int16_t(++Current().closed); }

// A fresh source of `height` lines of `lineBytes` bytes, line y byte i
// holding pattern(y, i).
template <class Pattern>
tagImageAccess Make(int height, int lineBytes, int width, Pattern pattern, bool withGet = true)
{
    Source& s = Current();
    s = Source{};
    s.width = width;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
        for (int i = 0; i < lineBytes; ++i)
            line[size_t(i)] = pattern(y, i);
        s.lines.push_back(line);
    }
    return tagImageAccess{Open, Read, withGet ? Get : nullptr, Close};
}

} // namespace line_source
