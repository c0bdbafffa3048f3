#include "img_owner.h"

#include <new>
#include <string_view>
#include <vector>

#include "baslo/baslo.h"
#include "common/replace_file.h"
#include "fotrex/image_methods.h"
#include "grey_files.h"
#include "grulen/assert_report.h"
#include "grulen/bin_file.h"
#include "morvane/morvane.h"
#include "report.h"
#include "turnix/turnix.h"

namespace {

constexpr int32_t kTransferBuffer = 0x40000;

int failed()
{
    GRULEN_REPORT("0");
    return 0;
}

// The image read whole, zone off, through its reading methods.
void exportWhole(TGrey2xx& image)
{
    image.EnableZone(0);
    SetupImageToExport(&image);
}

} // namespace

ImgOwner::~ImgOwner()
{
    Release();
}

ImgOwner& ImgOwner::operator=(TGrey2xx* image)
{
    if (image != image_) {
        Release();
        image_ = image;
    }
    return *this;
}

void ImgOwner::Release()
{
    delete image_;
    image_ = nullptr;
}

int ImgOwner::LoadFile(const char* path)
{
    return LoadFilePage(path, 1);
}

int ImgOwner::LoadFilePage(const char* path, short page)
{
    Release();
    auto* image = new (std::nothrow) TGrey2xx;
    if (!image)
        return failed();
    if (!GcntReadFilePage(image, path, page)) {
        delete image;
        return UDRAK_REPORTED();
    }
    image_ = image;
    return 1;
}

int ImgOwner::FromImageAccess(IImxs* access)
{
    Release();
    image_ = Imxs2Gr(access);
    return image_ != nullptr;
}

int ImgOwner::SaveFile(const char* path, int format)
{
    if (!image_)
        return failed();
    return GcntWriteFile(image_, path, format) ? 1 : UDRAK_REPORTED();
}

int ImgOwner::ReadGrey(const char* path)
{
    BinFile file(path, OP_READ);
    if (!file.IsReady()) {
        GrulenObject::GetError();
        return failed();
    }
    Release();
    auto* image = new (std::nothrow) TGrey2xx;
    if (!image)
        return failed();
    if (!image->read(file)) {
        // The reason is this call's failure; it must not outlive it.
        GrulenObject::GetError();
        delete image;
        return failed();
    }
    image_ = image;
    return 1;
}

int ImgOwner::WriteGrey(const char* path)
{
    if (!image_)
        return failed();
    // The file is replaced whole or not at all.
    std::vector<uint8_t> bytes;
    char native[4096];
    if (!path || basloNormalizePath(path, native, sizeof native) < 0 || !image_->GreyFileBytes(bytes))
        return failed();
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (common::replaceFile(native, content) != 0)
        return failed();
    return 1;
}

template <typename Fill>
int ImgOwner::Replace(Fill&& fill)
{
    if (image_->isEmpty())
        return 1;
    auto* fresh = new (std::nothrow) TGrey2xx;
    if (!fresh)
        return failed();
    if (!fill(*fresh) || fresh->isEmpty()) {
        delete fresh;
        return failed();
    }
    delete image_;
    image_ = fresh;
    return 1;
}

int ImgOwner::Rotate(int angle)
{
    angle %= 360;
    if (angle == 0)
        return 1;
    if ((angle != 90 && angle != 180 && angle != 270) || !image_ || !rotSetRotation(int16_t(angle)))
        return failed();
    return Replace([this](TGrey2xx& fresh) {
        exportWhole(*image_);
        tagImgImport methods{};
        tagZoneFunc zones{};
        imgGetReadingMethods(&methods);
        imgGetZoneMethods(&zones);
        if (!rotAttachSource(&methods, &zones) || !rotGetReadingMethods(&methods))
            return false;
        SetupImageToImport(&fresh);
        tagImgImport writing{};
        imgGetWritingMethods(&writing);
        return ImageTransfer(&methods, &writing, kTransferBuffer) == 0;
    });
}

int ImgOwner::ApplySource(short value)
{
    if (value == 0)
        return 1;
    if (!image_)
        return failed();
    return Replace([this, value](TGrey2xx& fresh) {
        exportWhole(*image_);
        MorvaneInit(value, ExportImageOpen, ExportImageRead, ExportImageClose);
        return GcntFromPalkorCallbacks(&fresh, MorvaneImageOpen, [] { MorvaneImageClose(); }, MorvaneImageRead) != 0;
    });
}

int ImgOwner::ApplyFilter(FilterFactory fn, int userData)
{
    if (!image_ || !fn)
        return failed();
    return Replace([this, fn, userData](TGrey2xx& fresh) {
        exportWhole(*image_);
        tagImgImport source{ExportImageOpen, ExportImageRead, nullptr, ExportImageClose};
        const tagImgImport* filtered = fn(&source, userData);
        return filtered &&
               GcntFromPalkorCallbacks(&fresh, filtered->negotiate, filtered->close, filtered->transfer) != 0;
    });
}

int ImgOwner::FromCallbacks(tagImgImport* methods)
{
    if (!image_ || !methods)
        return failed();
    return Replace([methods](TGrey2xx& fresh) {
        return GcntFromPalkorCallbacks(&fresh, methods->negotiate, methods->close, methods->transfer) != 0;
    });
}
