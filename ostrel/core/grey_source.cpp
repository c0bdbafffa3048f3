/*
 * Turns an 8-bit or 24-bit bitmap into one grey image plus a rectangle on it, and makes 1-bit
 * results of that rectangle's size. Prepare must succeed first, because View and CreateResult both
 * use the image and rectangle it stores. Those two change together: after a projection, both refer
 * to the new bitmap.
 */
#include "core/grey_source.h"

#include "analysis/rgb_project.h"
#include "core/dib_check.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

DibInfo* CreateBwResult(const DibInfo& source, const tagRect32& rect)
{
    if (!HoldsZone(source, rect))
        return nullptr;
    return DibCreate(static_cast<int>(rect.Width()), static_cast<int>(rect.Height()), source.XPelsPerMeter(),
                     source.YPelsPerMeter(), 1);
}

tagRect32 WorkingRect(const DibInfo& source, const tagRect32* zone)
{
    // Corners are inclusive, hence the - 1: a 100 x 50 image gives 0, 0, 99, 49.
    return zone ? *zone : tagRect32{0, 0, source.Width() - 1, source.Height() - 1};
}

GreySource::~GreySource()
{
    // Only the projection is owned; an 8-bit source stays with the caller and must outlive this
    // object and its views.
    DibFree(projected_);
}

bool GreySource::Prepare(DibInfo* source, const tagRect32* zone, bool colour)
{
    if (!DibCheck(source))
        return false;
    rect_ = WorkingRect(*source, zone);
    if (source->BitsPerPixel() == 8) {
        // The zone is not tested on this path; CreateResult does that through CreateBwResult.
        grey_ = source;
        return true;
    }
    if (source->BitsPerPixel() != 24 || !colour || !HoldsZone(*source, rect_))
        return false;
    const int width = static_cast<int>(rect_.Width()), height = static_cast<int>(rect_.Height());
    projected_ = DibCreate(width, height, source->XPelsPerMeter(), source->YPelsPerMeter(), 8);
    if (!projected_)
        return false;
    Bmp<Rgb<unsigned char>> in(source);
    in.SetZone(&rect_);
    const Bmp<unsigned char> out(projected_);
    if (!RgbProjectToGrey(out, in, nullptr, false, 0))
        return false;
    grey_ = projected_;
    // The projection holds just the zone, so coordinates restart at the origin: columns 10 to 29
    // become 0 to 19.
    rect_ = tagRect32{0, 0, width - 1, height - 1};
    return true;
}

Bmp<unsigned char> GreySource::View() const
{
    Bmp<unsigned char> view(grey_);
    view.SetZone(&rect_);
    return view;
}

DibInfo* GreySource::CreateResult() const
{
    return CreateBwResult(*grey_, rect_);
}
