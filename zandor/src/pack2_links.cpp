// Page-image links: the link records of $11, the tables over them, the
// walks in mode 10, and the base operations that keep links in step with
// the one-to-one page images, page marks and new images.

#include <algorithm>

#include "report.h"
#include "zandor_pack2.h"

using zandor::HandleMultimap;

namespace {

// With this option set, the walks and counts of an image's pages in mode 10 leave out pages marked
// deleted.
constexpr uint32_t kSkipDeleted = 1;
constexpr uint32_t kPageDeleted = 1;
constexpr int32_t kLinkMode = 10;
constexpr int32_t kUnlinkedMode = 1;

} // namespace

bool ZandorPack2::Readable(int nn, int32_t h)
{
    uint32_t word;
    return h >= 1 && h <= Records(nn).GetCount() && Records(nn).ReadPart(&word, h, sizeof word, 0);
}

// Page 0 and a page that cannot be read count as marked.
bool ZandorPack2::Marked(int32_t page)
{
    tagZandorPageDescr descr;
    XRecFile& pages = Records(kPages);
    if (page < 1 || page > pages.GetCount()
        || !pages.ReadPart(&descr.flags, page, sizeof descr.flags, offsetof(tagZandorPage, descr.flags)))
        return true;
    return (descr.flags & kPageDeleted) != 0;
}

void ZandorPack2::AddLiveLink(uint32_t image, uint32_t page, uint32_t n)
{
    if ((GetOptions() & kSkipDeleted) && !Marked(static_cast<int32_t>(page)))
        liveImageLinks.Insert(image, n);
}

// The pages of an image are walked through this list. The option is looked up on each call, so the
// live table has to be refilled when it changes, as SetOptions does.
const HandleMultimap::Values& ZandorPack2::ImageLinks(uint32_t image) const
{
    return (GetOptions() & kSkipDeleted) ? liveImageLinks.Of(image) : imageLinks.Of(image);
}

// Rebuilds the tables from the link file, leaving out removed links. Images come second, because
// one is unlinked only if no remaining link names it.
int ZandorPack2::BuildLinkTables()
{
    pageLinks.Clear();
    imageLinks.Clear();
    liveImageLinks.Clear();
    unlinked.Clear();
    ForgetQuery();
    const int read = links.ForEach<tagZandorLink>([&](int n, const tagZandorLink& link) {
        if (!(link.flags & kLinkRemoved)) {
            const uint32_t h = static_cast<uint32_t>(n);
            pageLinks.Insert(link.hPage, h);
            imageLinks.Insert(link.hImage, h);
            AddLiveLink(link.hImage, link.hPage, h);
        }
        return true;
    });
    if (!read) {
        ZANDOR_FAIL();
        return 0;
    }
    // On failure this is -1, so the loop does not run and the function returns 0.
    const int32_t images = CountOf(kImages);
    for (int32_t i = 1; i <= images; ++i) {
        if (!imageLinks.Has(static_cast<uint32_t>(i)))
            unlinked.Append(static_cast<uint32_t>(i));
    }
    return images >= 0;
}

// Appends a link for the pair, or returns 1 without writing if they are already linked.
int ZandorPack2::LinkPage2Image(int32_t page, int32_t image)
{
    tagZandorPage pageRecord;
    tagZandorImage imageRecord;
    if (!RequireOpen() || !ZANDOR_CHECK(page > 0) || !ReadRecord(kPages, page, pageRecord)
        || !ZANDOR_CHECK(image > 0) || !ReadRecord(kImages, image, imageRecord))
        return 0;
    const uint32_t g = static_cast<uint32_t>(page);
    const uint32_t i = static_cast<uint32_t>(image);
    // A link number found in both lists is the link that joins the two: with page links 3, 8 and
    // image links 5, 8 it is 8.
    if (zandor::FirstCommon(pageLinks.Of(g), imageLinks.Of(i)) != 0)
        return 1;
    const bool bothFree = pageRecord.hImage == 0 && imageRecord.hPage == 0;
    tagZandorLink link{};
    link.hImage = i;
    link.hPage = g;
    Commit commit(*this);
    const int n = links.Append(&link);
    if (n == 0) {
        ZANDOR_FAIL();
        return 0;
    }
    pageLinks.Insert(g, static_cast<uint32_t>(n));
    imageLinks.Insert(i, static_cast<uint32_t>(n));
    AddLiveLink(i, g, static_cast<uint32_t>(n));
    unlinked.Remove(i);
    ForgetQuery();
    // The first link between a page and an image that have no partner also makes them each other's
    // one-to-one pair. The base version is called because this class's own SetPageImage would come
    // back here.
    if (bothFree && !ZandorPack::SetPageImage(page, image)) {
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}

// Marks link n removed, in the file and in the tables. 1/0.
int ZandorPack2::RemoveLink(uint32_t n)
{
    tagZandorLink link;
    const int32_t h = static_cast<int32_t>(n);
    if (!ReadRecordOf(links, h, link))
        return 0;
    link.flags |= kLinkRemoved;
    // Written before the tables change, so that a failed write leaves the link in them.
    if (!WriteRecordOf(links, h, link))
        return 0;
    pageLinks.Erase(link.hPage, n);
    imageLinks.Erase(link.hImage, n);
    liveImageLinks.Erase(link.hImage, n);
    // An image that loses its last link has to show up again in the mode 1 walk.
    if (!imageLinks.Has(link.hImage))
        unlinked.Append(link.hImage);
    ForgetQuery();
    return 1;
}

// Removes the link alone and writes neither the page nor the image record. A pair that is not
// linked gives 0.
int ZandorPack2::UnlinkPage2Image(int32_t page, int32_t image)
{
    tagZandorPage pageRecord;
    tagZandorImage imageRecord;
    if (!RequireOpen() || !ZANDOR_CHECK(page > 0) || !ReadRecord(kPages, page, pageRecord)
        || !ZANDOR_CHECK(image > 0) || !ReadRecord(kImages, image, imageRecord))
        return 0;
    const uint32_t n =
        zandor::FirstCommon(pageLinks.Of(static_cast<uint32_t>(page)), imageLinks.Of(static_cast<uint32_t>(image)));
    if (n == 0)
        return 0;
    Commit commit(*this);
    return RemoveLink(n);
}

// A non-zero image adds a link beside those the page already has; 0 removes every link of the
// page.
int ZandorPack2::SetPageImage(int32_t page, int32_t image)
{
    Commit commit(*this);
    if (!ZandorPack::SetPageImage(page, image))
        return 0;
    if (image != 0)
        return LinkPage2Image(page, image);
    // A copy, because RemoveLink erases from the page's own list while the loop runs.
    const HandleMultimap::Values all = pageLinks.Of(static_cast<uint32_t>(page));
    for (uint32_t n : all) {
        if (!RemoveLink(n))
            return 0;
    }
    return 1;
}

// The live links follow the mark: each link at most once, so that clearing
// the mark of a page that has none adds nothing.
int ZandorPack2::DeletePage(int32_t page, int32_t undelete)
{
    Commit commit(*this);
    if (!ZandorPack::DeletePage(page, undelete))
        return 0;
    if (!(GetOptions() & kSkipDeleted))
        return 1;
    // pageLinks keeps the links of a marked page, which is how undelete finds them again. Only
    // liveImageLinks changes here, so the loop needs no copy.
    for (uint32_t n : pageLinks.Of(static_cast<uint32_t>(page))) {
        tagZandorLink link;
        if (!ReadRecordOf(links, static_cast<int32_t>(n), link))
            return 0;
        if (undelete)
            liveImageLinks.Insert(link.hImage, n);
        else
            liveImageLinks.Erase(link.hImage, n);
    }
    return 1;
}

// The base call comes first because the rebuild reads the new word through GetOptions. Only a
// change of the lowest bit rebuilds: going from 1 to 3 does not, going from 1 to 2 does.
uint32_t ZandorPack2::SetOptions(uint32_t word)
{
    const uint32_t previous = ZandorPack::SetOptions(word);
    if ((previous ^ word) & kSkipDeleted)
        BuildLinkTables();
    return previous;
}

int32_t ZandorPack2::RegisterImage(const char* name)
{
    const int32_t image = ZandorPack::RegisterImage(name);
    if (image != 0)
        unlinked.Append(static_cast<uint32_t>(image));
    return image;
}

// One step along `anchor`, the ordered links of an image (for pages) or of
// a page (for images), from the link it shares with `current`, the links of
// the item stepped from; from the first or last link without one.
int32_t ZandorPack2::StepLinks(const HandleMultimap::Values& anchor, const HandleMultimap::Values& current,
                               bool forward, bool wantPage)
{
    if (anchor.empty())
        return 0;
    uint32_t n;
    if (current.empty()) {
        n = forward ? anchor.front() : anchor.back();
    } else {
        // With deleted pages skipped, a page marked during the walk no longer shares a live link
        // with the image, and the walk ends there.
        const uint32_t shared = zandor::FirstCommon(current, anchor);
        if (shared == 0)
            return 0;
        // With anchor 2, 5, 9 and shared 5, forward gives 9 and back gives 2; forward from 9 or
        // back from 2 gives 0.
        auto at = std::lower_bound(anchor.begin(), anchor.end(), shared);
        if (forward ? ++at == anchor.end() : at == anchor.begin())
            return 0;
        n = forward ? *at : *--at;
    }
    tagZandorLink link;
    if (!ReadRecordOf(links, static_cast<int32_t>(n), link))
        return 0;
    return static_cast<int32_t>(wantPage ? link.hPage : link.hImage);
}

int32_t ZandorPack2::GetPagesCount(int32_t mode, int32_t value)
{
    // -1 sets a closed pack apart from an image without pages, which gives 0.
    if (!RequireOpen())
        return -1;
    if (mode != kLinkMode)
        return ZandorPack::GetPagesCount(mode, value);
    return static_cast<int32_t>(ImageLinks(static_cast<uint32_t>(value)).size());
}

int32_t ZandorPack2::GetNextPage(int32_t page, int32_t mode, int32_t value)
{
    if (!RequireOpen())
        return 0;
    if (mode != kLinkMode)
        return ZandorPack::GetNextPage(page, mode, value);
    // Being an lvalue like the list on the other side of the ?:, this lets StepLinks take either
    // by reference, with no copy.
    static const HandleMultimap::Values none;
    return StepLinks(ImageLinks(static_cast<uint32_t>(value)),
                     page == 0 ? none : pageLinks.Of(static_cast<uint32_t>(page)), true, true);
}

int32_t ZandorPack2::GetPrevPage(int32_t page, int32_t mode, int32_t value)
{
    if (!RequireOpen())
        return 0;
    if (mode != kLinkMode)
        return ZandorPack::GetPrevPage(page, mode, value);
    static const HandleMultimap::Values none;
    return StepLinks(ImageLinks(static_cast<uint32_t>(value)),
                     page == 0 ? none : pageLinks.Of(static_cast<uint32_t>(page)), false, true);
}

int32_t ZandorPack2::GetImagesCount(int32_t mode, int32_t value)
{
    if (!RequireOpen())
        return -1;
    if (mode == kUnlinkedMode)
        return static_cast<int32_t>(unlinked.Size());
    if (mode == kLinkMode)
        return static_cast<int32_t>(pageLinks.Of(static_cast<uint32_t>(value)).size());
    return ZandorPack::GetImagesCount(mode, value);
}

int32_t ZandorPack2::StepUnlinked(int32_t image, bool forward)
{
    if (image == 0)
        return static_cast<int32_t>(forward ? unlinked.First() : unlinked.Last());
    const uint32_t i = static_cast<uint32_t>(image);
    // An image linked during the walk has left the list, so a caller that links images as it goes
    // must fetch the next one first.
    if (!ZANDOR_CHECK(unlinked.Contains(i)))
        return 0;
    return static_cast<int32_t>(forward ? unlinked.After(i) : unlinked.Before(i));
}

int32_t ZandorPack2::GetNextImage(int32_t image, int32_t mode, int32_t value)
{
    // A closed pack gives -1 here, while the page walks give 0.
    if (!RequireOpen())
        return -1;
    static const HandleMultimap::Values none;
    if (mode == kUnlinkedMode)
        return StepUnlinked(image, true);
    if (mode == kLinkMode)
        return StepLinks(pageLinks.Of(static_cast<uint32_t>(value)),
                         image == 0 ? none : imageLinks.Of(static_cast<uint32_t>(image)), true, false);
    return ZandorPack::GetNextImage(image, mode, value);
}

int32_t ZandorPack2::GetPrevImage(int32_t image, int32_t mode, int32_t value)
{
    if (!RequireOpen())
        return -1;
    static const HandleMultimap::Values none;
    if (mode == kUnlinkedMode)
        return StepUnlinked(image, false);
    // `value` is the page whose links are walked, `image` the item stepped from.
    if (mode == kLinkMode)
        return StepLinks(pageLinks.Of(static_cast<uint32_t>(value)),
                         image == 0 ? none : imageLinks.Of(static_cast<uint32_t>(image)), false, false);
    return ZandorPack::GetPrevImage(image, mode, value);
}
