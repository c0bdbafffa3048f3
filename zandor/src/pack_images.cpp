// Page images: image records with a file name relative to the pack's image
// root, and the one-to-one link between a page and an image, kept in both
// records.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "report.h"
#include "zandor_pack.h"

namespace {

constexpr size_t kNameRoom = sizeof tagZandorImage::name;
constexpr size_t kRootRoom = sizeof tagZandorPackHeader::imageRoot;

} // namespace

int32_t ZandorPack::RegisterImage(const char* name)
{
    if (!RequireOpen() || !ZANDOR_CHECK(name != nullptr) || !ZANDOR_CHECK(strnlen(name, kNameRoom) < kNameRoom))
        return 0;
    tagZandorImage image{};
    std::strcpy(image.name, name);
    Commit commit(*this);
    return AppendRecord(kImages, &image);
}

// The stored name is read up to its zero or the end of its 40 bytes, the
// root up to its zero or the end of its 256, whatever a file holds.
const char* ZandorPack::GetImageName(int32_t image, int32_t mode)
{
    imageName.clear();
    tagZandorImage record;
    if (!RequireOpen() || image <= 0 || !ReadRecord(kImages, image, record))
        return imageName.c_str();
    const std::string name(record.name, strnlen(record.name, kNameRoom));
    if (name.empty())
        return imageName.c_str();
    if (mode == 0) {
        imageName.assign(header.imageRoot, strnlen(header.imageRoot, kRootRoom));
        if (!imageName.empty() && imageName.back() != '\\')
            imageName += '\\';
        imageName += name;
    } else if (mode == 1) {
        imageName = name;
    } else {
        ZANDOR_FAIL();
    }
    return imageName.c_str();
}

// Unlinks the page from its image, in both records.
int ZandorPack::ReleasePageImage(tagZandorPage& page, int32_t h)
{
    const int32_t old = static_cast<int32_t>(page.hImage);
    tagZandorImage image;
    if (!ReadRecord(kImages, old, image))
        return 0;
    if (image.hPage == static_cast<uint32_t>(h)) {
        image.hPage = 0;
        if (!WriteRecord(kImages, old, image))
            return 0;
    }
    page.hImage = 0;
    return WriteRecord(kPages, h, page);
}

// The new image is checked before the page lets go of its old one, so that
// a refused image leaves the page as it was.
int ZandorPack::SetPageImage(int32_t page, int32_t image)
{
    tagZandorPage record;
    if (!ZANDOR_CHECK(page > 0) || !ReadRecord(kPages, page, record))
        return 0;
    if (record.hImage == static_cast<uint32_t>(image))
        return 1;
    tagZandorImage target;
    if (image != 0 && (!ReadRecord(kImages, image, target) || !ZANDOR_CHECK(target.hPage == 0)))
        return 0;
    Commit commit(*this);
    if (record.hImage != 0 && !ReleasePageImage(record, page))
        return 0;
    if (image == 0)
        return 1;
    target.hPage = static_cast<uint32_t>(page);
    record.hImage = static_cast<uint32_t>(image);
    return WriteRecord(kImages, image, target) && WriteRecord(kPages, page, record);
}

int32_t ZandorPack::GetPageImage(int32_t page)
{
    tagZandorPage record;
    if (!ZANDOR_CHECK(page > 0) || !ReadRecord(kPages, page, record))
        return 0;
    return static_cast<int32_t>(record.hImage);
}

int32_t ZandorPack::GetImagePage(int32_t image)
{
    tagZandorImage record;
    if (!ZANDOR_CHECK(image > 0) || !ReadRecord(kImages, image, record))
        return 0;
    return static_cast<int32_t>(record.hPage);
}

int ZandorPack::GetImageDescr(int32_t image, void* buffer)
{
    return ZANDOR_CHECK(image > 0) && ZANDOR_CHECK(buffer != nullptr)
        && ReadBytes(kImages, image, offsetof(tagZandorImage, descr), sizeof tagZandorImage::descr, buffer);
}

int ZandorPack::SetImageDescr(int32_t image, const void* descr)
{
    return ZANDOR_CHECK(image > 0) && ZANDOR_CHECK(descr != nullptr)
        && WriteBytes(kImages, image, offsetof(tagZandorImage, descr), sizeof tagZandorImage::descr, descr);
}

int32_t ZandorPack::GetImagesCount(int32_t, int32_t)
{
    return CountOf(kImages);
}

int32_t ZandorPack::GetNextImage(int32_t image, int32_t mode, int32_t)
{
    return StepImage(image, mode, true);
}

int32_t ZandorPack::GetPrevImage(int32_t image, int32_t mode, int32_t)
{
    return StepImage(image, mode, false);
}

// Mode 0 steps through the image records, mode 1 through those linked to
// no page; 0 starts from the end.
int32_t ZandorPack::StepImage(int32_t image, int32_t mode, bool forward)
{
    const int32_t count = CountOf(kImages);
    if (count < 0 || !ZANDOR_CHECK(image >= 0) || !ZANDOR_CHECK(mode == 0 || mode == 1))
        return 0;
    if (mode == 0) {
        const int32_t n = forward ? image + 1 : image == 0 ? count : image - 1;
        return n >= 1 && n <= count ? n : 0;
    }
    int32_t n = forward ? image + 1 : image == 0 ? count : std::min(image - 1, count);
    for (; n >= 1 && n <= count; n += forward ? 1 : -1) {
        uint32_t page;
        if (!ReadBytes(kImages, n, offsetof(tagZandorImage, hPage), sizeof page, &page))
            return 0;
        if (page == 0)
            return n;
    }
    return 0;
}

int ZandorPack::SetImageRoot(const char* folder)
{
    if (!RequireOpen() || !ZANDOR_CHECK(folder != nullptr))
        return 0;
    const size_t length = strnlen(folder, kRootRoom);
    if (!ZANDOR_CHECK(length < kRootRoom - 1))
        return 0;
    std::memset(header.imageRoot, 0, kRootRoom);
    std::memcpy(header.imageRoot, folder, length);
    if (length > 0 && folder[length - 1] != '\\')
        header.imageRoot[length] = '\\';
    Commit commit(*this);
    return WriteHeader();
}

const char* ZandorPack::GetImageRoot()
{
    return RequireOpen() ? header.imageRoot : nullptr;
}
