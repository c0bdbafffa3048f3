#pragma once
// Form pixels to device units for one print: device dpi over form dpi per
// axis, and the placement offset of the form on the sheet.

#include <gdi/cdc.h>
#include <hh/geometry16.h>
#include <korvat/form_info.h>

#include <cstdint>

namespace sevrin {

// The form resolution a header without one is taken to have.
inline constexpr int32_t kDefaultFormDpi = 300;

struct DeviceMap {
    int32_t deviceDpiX = 0;
    int32_t deviceDpiY = 0;
    int32_t formDpiX = kDefaultFormDpi;
    int32_t formDpiY = kDefaultFormDpi;
    bool nonSquare = false;
    int32_t offsetX = 0;
    int32_t offsetY = 0;

    int32_t x(int32_t v) const;  // horizontal: vertical resolutions unless nonSquare
    int32_t y(int32_t v) const;
    int32_t xOwn(int32_t v) const;  // horizontal resolutions always

    // Lines, marks, text fields and pictures.
    RECT atomRect(const tagRect16& r) const;
    // Labels: each axis with its own resolutions, put in order.
    RECT labelRect(const tagRect16& r) const;
};

// Reads the device's resolutions and the header's; a header resolution of 0
// counts as kDefaultFormDpi. Sets the process's non-square switch when the
// device's two resolutions differ. No offsets.
DeviceMap MapForDevice(CDC& dc, const tagKorvatInfo& info);

} // namespace sevrin
