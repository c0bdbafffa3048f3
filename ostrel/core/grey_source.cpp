#include "core/grey_source.h"

#include "analysis/rgb_project.h"
#include "core/dib_check.h"
#include "ostrel/ostrel.h"

#include <cstdint>

namespace {

// The rectangle's size as DibCreate takes it; 0 when out of range.
int SideOf(int64_t side)
{
    return side >= 1 && side <= INT32_MAX ? static_cast<int>(side) : 0;
}

} // namespace

DibInfo* CreateBwResult(const DibInfo& source, const tagRect32& rect)
{
    const int width = SideOf(rect.Width()), height = SideOf(rect.Height());
    if (width == 0 || height == 0)
        return nullptr;
    return DibCreate(width, height, source.XPelsPerMeter(), source.YPelsPerMeter(), 1);
}

tagRect32 WorkingRect(const DibInfo& source, const tagRect32* zone)
{
    return zone ? *zone : tagRect32{0, 0, source.Width() - 1, source.Height() - 1};
}

GreySource::~GreySource()
{
    DibFree(projected_);
}

bool GreySource::Prepare(DibInfo* source, const tagRect32* zone, bool colour)
{
    if (!DibCheck(source))
        return false;
    rect_ = WorkingRect(*source, zone);
    if (source->BitsPerPixel() == 8) {
        grey_ = source;
        return true;
    }
    if (source->BitsPerPixel() != 24 || !colour)
        return false;
    const int width = SideOf(rect_.Width()), height = SideOf(rect_.Height());
    if (width == 0 || height == 0)
        return false;
    projected_ = DibCreate(width, height, source->XPelsPerMeter(), source->YPelsPerMeter(), 8);
    if (!projected_)
        return false;
    Bmp<Rgb<unsigned char>> in(source);
    in.SetZone(&rect_);
    const Bmp<unsigned char> out(projected_);
    if (in.Width() != width || in.Height() != height || !RgbProjectToGrey(out, in, nullptr, false, 0))
        return false;
    grey_ = projected_;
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
    DibInfo* result = CreateBwResult(*grey_, rect_);
    if (result && !SameSize(View(), *result))
        DibFree(result);
    return result;
}
