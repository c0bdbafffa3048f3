#pragma once
// The image object behind a handle: the handle is its address.

#include <pexlo/image_access.h>
#include <pexlo/xdib.h>
#include <pexlo/xdib_io.h>

#include <cstdint>
#include <memory>

class UDRAK final : public XDib {
public:
    // Names the image in 32-bit record slots; set by UdrakNew.
    uint32_t token = 0;
    // The zoom of UdrakDrawRect.
    double zoom = 1.0;
    // Set when the picture was inverted; a new bitmap clears it.
    bool changed = false;
    // What the picture's file was, for writing it back as it came.
    tImageFileInfo fileInfo{};
    // The last record UdrakGetImageAccess handed out.
    std::unique_ptr<XImxs2TImageAccess> access;

    // A new bitmap, of no file.
    bool TakeBitmap(HGLOBAL dib)
    {
        changed = false;
        fileInfo = tImageFileInfo{};
        return Attach(dib);
    }
};

namespace udrak {

inline bool Empty(const UDRAK* image) { return !image || !image->IsLoaded(); }

} // namespace udrak
