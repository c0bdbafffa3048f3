// The extended pack's files: $11 and $12 beside the base pack's, made with a
// new pack, opened (made again when missing) with an open one, and read
// again after a rollback.

#include "zandor_pack2.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "pack_check.h"
#include "pack_file_open.h"
#include "report.h"

using zandor::NameTaken;
using zandor::RecordFileId;

namespace {

constexpr int kLinkSize = sizeof(tagZandorLink);
constexpr int kFrameSize = sizeof(tagZandorFrame);

} // namespace

int ZandorPack2::DeleteFiles(int mode)
{
    pageLinks.Clear();
    imageLinks.Clear();
    liveImageLinks.Clear();
    unlinked.Clear();
    imageFrames.Clear();
    fieldFrames.Clear();
    ForgetQuery();
    return DeleteFileSet(mode, true);
}

int ZandorPack2::Exists()
{
    return AnyFileExists(true);
}

int ZandorPack2::CloseFiles()
{
    if (!ZandorPack::CloseFiles())
        return 0;
    const int linksClosed = links.Close();
    const int framesClosed = frames.Close();
    return linksClosed && framesClosed;
}

int ZandorPack2::CheckFiles(const zandor::LeftJournal& left)
{
    return zandor::CheckPackFiles(paths, left, true) ? 1 : 0;
}

int ZandorPack2::CreateFiles()
{
    return ZandorPack::CreateFiles() && OpenRecordFile(links, kLinkFile, kLinkSize)
        && OpenRecordFile(frames, kFrameFile, kFrameSize);
}

int ZandorPack2::OpenExtendedFiles(bool rebuildLinks, bool rebuildFrames)
{
    if (rebuildLinks && !MakeRecordFile(kLinkFile, RebuiltLinks()))
        return 0;
    if (rebuildFrames && !MakeRecordFile(kFrameFile, RebuiltFrames()))
        return 0;
    bool opened;
    {
        Commit commit(*this); // the empty files of a new pack get their headers here
        opened = OpenRecordFile(links, kLinkFile, kLinkSize) && OpenRecordFile(frames, kFrameFile, kFrameSize);
    }
    return opened && BuildTables();
}

int ZandorPack2::BuildTables()
{
    return BuildLinkTables() && BuildFrameTables();
}

int ZandorPack2::Open(const char* path, int32_t unused)
{
    if (!ZandorPack::Open(path, unused))
        return 0;
    const bool linksMissing = !NameTaken(paths.Native(RecordFileId(kLinkFile)));
    const bool framesMissing = !NameTaken(paths.Native(RecordFileId(kFrameFile)));
    if (!OpenExtendedFiles(linksMissing, framesMissing)) {
        CloseFiles();
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}

int ZandorPack2::Reload()
{
    if (!ZandorPack::Reload())
        return 0;
    links.Close();
    frames.Close();
    return OpenRecordFile(links, kLinkFile, kLinkSize) && OpenRecordFile(frames, kFrameFile, kFrameSize)
        && BuildTables();
}

namespace {

// The pages of chain P, each once, up to the end or the first page that
// cannot be read.
template <typename Visit>
void ForEachPage(ZandorPack2& pack, Visit visit)
{
    std::set<int32_t> seen;
    for (int32_t g = pack.ZandorPack::GetNextPage(0, 0, 0); g != 0 && seen.insert(g).second;
         g = pack.ZandorPack::GetNextPage(g, 0, 0)) {
        if (!visit(g))
            return;
    }
}

} // namespace

// A link for each page in chain P order that has a one-to-one image; the
// first image that is not ends the rebuild.
std::string ZandorPack2::RebuiltLinks()
{
    std::string records;
    ForEachPage(*this, [&](int32_t g) {
        tagZandorPage page;
        if (!ReadRecord(kPages, g, page))
            return false;
        if (page.hImage == 0)
            return true;
        if (!Readable(kImages, static_cast<int32_t>(page.hImage))) {
            ZANDOR_FAIL();
            return false;
        }
        tagZandorLink link{};
        link.hImage = page.hImage;
        link.hPage = static_cast<uint32_t>(g);
        records.append(reinterpret_cast<const char*>(&link), sizeof link);
        return true;
    });
    return records;
}

// For each page in chain P order that has a one-to-one image, a frame on
// that image for each of its values, by ascending field number, with the
// value's rectangle. A page without page type, or an image that is not,
// ends the rebuild.
std::string ZandorPack2::RebuiltFrames()
{
    std::string records;
    const int32_t fieldCount = CountOf(kFields);
    const int32_t valueCount = CountOf(kValues);
    ForEachPage(*this, [&](int32_t g) {
        tagZandorPage page;
        if (!ReadRecord(kPages, g, page))
            return false;
        if (page.hImage == 0)
            return true;
        if (!ZANDOR_CHECK(page.pageType != 0))
            return false;
        // The fields that have a value here, found along chain V.
        std::set<int32_t> fields;
        int32_t steps = 0;
        for (uint32_t v = page.hFirstValue; v != 0 && steps++ < valueCount;) {
            tagZandorValue value;
            if (!ReadRecord(kValues, static_cast<int32_t>(v), value))
                break;
            if (value.field >= 1 && value.field <= fieldCount)
                fields.insert(value.field);
            v = value.hNext;
        }
        for (int32_t f : fields) {
            uint8_t geometry[sizeof(tagZandorValueRect)];
            if (!GetFieldValue(g, f, geometry))
                continue;
            if (!Readable(kImages, static_cast<int32_t>(page.hImage))) {
                ZANDOR_FAIL();
                return false;
            }
            tagZandorFrame frame{};
            frame.flags = kFrameValid;
            frame.data.hImage = page.hImage;
            std::memcpy(frame.data.user, geometry, 8);
            frame.field = static_cast<uint32_t>(f);
            records.append(reinterpret_cast<const char*>(&frame), sizeof frame);
        }
        return true;
    });
    return records;
}
