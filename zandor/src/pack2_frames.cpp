// Field frames: the frame records of $12, the tables over them, frame
// queries, and the values whose rectangles the frames follow.

#include <algorithm>
#include <cstring>

#include "report.h"
#include "zandor_pack2.h"

namespace {

constexpr uint32_t kFramesKind = 2;
constexpr uint32_t kByPage = 1;
constexpr uint32_t kByImage = 2;
constexpr uint32_t kByField = 4;
constexpr size_t kRectangle = 8;

bool Listed(const zandor::HandleMultimap::Values& list, uint32_t frame)
{
    return std::binary_search(list.begin(), list.end(), frame);
}

} // namespace

// Needed after a change to the frames or the page-image links, because Evaluate returns a kept
// result without looking at the tables again. The positions in `place` index that result, so they
// go with it.
void ZandorPack2::ForgetQuery()
{
    kept.valid = false;
    kept.result.clear();
    kept.place.clear();
}

int ZandorPack2::BuildFrameTables()
{
    imageFrames.Clear();
    fieldFrames.Clear();
    ForgetQuery();
    const int read = frames.ForEach<tagZandorFrame>([&](int n, const tagZandorFrame& frame) {
        // Only a frame with the valid bit set and the deleted bit clear enters the tables, so
        // queries, which start from the tables, do not see the rest.
        if ((frame.flags & (kFrameValid | kFrameDeleted)) == kFrameValid) {
            imageFrames.Insert(frame.data.hImage, static_cast<uint32_t>(n));
            fieldFrames.Insert(frame.field, static_cast<uint32_t>(n));
        }
        return true;
    });
    if (!read)
        ZANDOR_FAIL();
    return read;
}

// Returns the new frame's record number, or 0. The record is appended before the tables change, so
// a failed append leaves them matching the file.
int32_t ZandorPack2::AddFieldFrame(int32_t field, const void* data)
{
    if (!RequireOpen() || !ZANDOR_CHECK(data != nullptr))
        return 0;
    tagZandorFrame frame{};
    std::memcpy(&frame.data, data, sizeof frame.data);
    const int32_t fields = CountOf(kFields);
    // CountOf gives -1 on failure; no field lies in 1..-1, so the range test refuses that case
    // too.
    if (!ZANDOR_CHECK(Readable(kImages, static_cast<int32_t>(frame.data.hImage)))
        || !ZANDOR_CHECK(field >= 1 && field <= fields))
        return 0;
    frame.flags = kFrameValid;
    frame.field = static_cast<uint32_t>(field);
    Commit commit(*this);
    const int n = frames.Append(&frame);
    if (n == 0) {
        ZANDOR_FAIL();
        return 0;
    }
    imageFrames.Insert(frame.data.hImage, static_cast<uint32_t>(n));
    fieldFrames.Insert(frame.field, static_cast<uint32_t>(n));
    ForgetQuery();
    return n;
}

// Replaces the frame's data, image included, but keeps its flags and field. So fieldFrames stays
// as it is, and imageFrames changes only when the image does: a frame going from image 3 to image
// 7 leaves the list of 3 and joins that of 7.
int ZandorPack2::SetFrame(int32_t n, const void* data)
{
    if (!RequireOpen() || !ZANDOR_CHECK(n != 0) || !ZANDOR_CHECK(data != nullptr))
        return 0;
    tagZandorFrameData replacement;
    std::memcpy(&replacement, data, sizeof replacement);
    tagZandorFrame frame;
    if (!ZANDOR_CHECK(Readable(kImages, static_cast<int32_t>(replacement.hImage))) || !ReadRecordOf(frames, n, frame))
        return 0;
    const uint32_t old = frame.data.hImage;
    frame.data = replacement;
    Commit commit(*this);
    if (!WriteRecordOf(frames, n, frame))
        return 0;
    // A deleted or invalid frame stays out of the tables.
    if (old != replacement.hImage && (frame.flags & (kFrameValid | kFrameDeleted)) == kFrameValid) {
        imageFrames.Erase(old, static_cast<uint32_t>(n));
        imageFrames.Insert(replacement.hImage, static_cast<uint32_t>(n));
    }
    ForgetQuery();
    return 1;
}

// Sets a mark and leaves the record in place, so the numbers of other frames do not shift. A frame
// already marked returns 1 with nothing written.
int ZandorPack2::DeleteFrame(int32_t n)
{
    tagZandorFrame frame;
    if (!RequireOpen() || !ReadRecordOf(frames, n, frame))
        return 0;
    if (frame.flags & kFrameDeleted)
        return 1;
    frame.flags |= kFrameDeleted;
    Commit commit(*this);
    if (!WriteRecordOf(frames, n, frame))
        return 0;
    // A frame without the valid bit was not in the tables to begin with.
    if (frame.flags & kFrameValid) {
        imageFrames.Erase(frame.data.hImage, static_cast<uint32_t>(n));
        fieldFrames.Erase(frame.field, static_cast<uint32_t>(n));
    }
    ForgetQuery();
    return 1;
}

// Only criteria whose bits are set are compared. Given a data buffer, StepFrame writes the found
// image and field into the caller's query, so a walk by page alters those two as it goes and must
// still match the kept result, or each step would evaluate the query anew.
bool ZandorPack2::SameAsKept(const tagZandorFrameQuery& query) const
{
    const tagZandorFrameQuery& k = kept.query;
    return kept.valid && query.kind == k.kind && query.flags == k.flags
        && (!(query.flags & kByPage) || query.page == k.page) && (!(query.flags & kByImage) || query.image == k.image)
        && (!(query.flags & kByField) || query.field == k.field);
}

// The frames the query selects, in the order of its first criterion (page,
// image, field), kept until the frames or links change. NULL on failure.
const std::vector<uint32_t>* ZandorPack2::Evaluate(const tagZandorFrameQuery* query)
{
    if (!RequireOpen() || !ZANDOR_CHECK(query != nullptr))
        return nullptr;
    const tagZandorFrameQuery q = *query;
    const int32_t fields = CountOf(kFields);
    if (((q.flags & kByPage) && !ZANDOR_CHECK(Readable(kPages, static_cast<int32_t>(q.page))))
        || ((q.flags & kByImage) && !ZANDOR_CHECK(Readable(kImages, static_cast<int32_t>(q.image))))
        || ((q.flags & kByField) && !ZANDOR_CHECK(q.field >= 1 && q.field <= static_cast<uint32_t>(fields)))
        || !ZANDOR_CHECK(q.kind == kFramesKind))
        return nullptr;
    if (SameAsKept(q))
        return &kept.result;
    if (!ZANDOR_CHECK(q.flags != 0))
        return nullptr;

    // From here on a failed read leaves nothing kept, as `valid` is set only once the result is
    // complete.
    ForgetQuery();
    std::vector<uint32_t> result;
    if (q.flags & kByPage) {
        // The frames on each image linked to the page, link by link; with an
        // image asked too, only on the link to that image.
        const auto& ofPage = pageLinks.Of(q.page);
        // No link has number 0, so 0 means either that no image was asked for or that page and
        // image are not linked. The next test tells them apart, and in the second case the result
        // stays empty.
        const uint32_t only = (q.flags & kByImage) ? zandor::FirstCommon(ofPage, imageLinks.Of(q.image)) : 0;
        if (!(q.flags & kByImage) || only != 0) {
            for (uint32_t n : ofPage) {
                if (only != 0 && n != only)
                    continue;
                tagZandorLink link;
                if (!ReadRecordOf(links, static_cast<int32_t>(n), link))
                    return nullptr;
                const auto& on = imageFrames.Of(link.hImage);
                result.insert(result.end(), on.begin(), on.end());
            }
        }
    } else if (q.flags & kByImage) {
        result = imageFrames.Of(q.image);
    } else if (q.flags & kByField) {
        result = fieldFrames.Of(q.field);
    }
    // The first criterion has already shaped the result, so only later ones filter: page with
    // field filters by field, field alone filters by nothing.
    const bool imageFilters = (q.flags & kByImage) && (q.flags & kByPage);
    const bool fieldFilters = (q.flags & kByField) && (q.flags & (kByPage | kByImage));
    if (imageFilters || fieldFilters) {
        const auto& ofImage = imageFrames.Of(q.image);
        const auto& ofField = fieldFrames.Of(q.field);
        std::erase_if(result, [&](uint32_t frame) {
            return (imageFilters && !Listed(ofImage, frame)) || (fieldFilters && !Listed(ofField, frame));
        });
    }
    kept.query = q;
    kept.result = std::move(result);
    kept.valid = true;
    return &kept.result;
}

int32_t ZandorPack2::GetFramesCount(const tagZandorFrameQuery* query)
{
    const std::vector<uint32_t>* result = Evaluate(query);
    return result ? static_cast<int32_t>(result->size()) : -1;
}

// Returns the frame next to `frame` in the query's result, or the first or last one when `frame`
// is 0. The end of the list, an empty result and a failure all give 0.
int32_t ZandorPack2::StepFrame(int32_t frame, tagZandorFrameQuery* query, void* data, bool forward)
{
    const std::vector<uint32_t>* result = Evaluate(query);
    if (!result || result->empty())
        return 0;
    uint32_t found;
    if (frame == 0) {
        found = forward ? result->front() : result->back();
    } else {
        // Built at the first step from a given frame and reused for the rest of the walk. Filling
        // from the back lets a frame listed twice keep its first position.
        if (kept.place.empty()) {
            for (size_t at = result->size(); at-- > 0;)
                kept.place[(*result)[at]] = at;
        }
        const auto place = kept.place.find(static_cast<uint32_t>(frame));
        // A frame deleted during the walk is no longer in the result, so the walk cannot go on
        // from it.
        if (!ZANDOR_CHECK(place != kept.place.end()))
            return 0;
        const size_t at = place->second;
        if (forward ? at + 1 >= result->size() : at == 0)
            return 0;
        found = (*result)[forward ? at + 1 : at - 1];
    }
    if (data) {
        tagZandorFrame record;
        if (!ReadRecordOf(frames, static_cast<int32_t>(found), record))
            return 0;
        std::memcpy(data, &record.data, sizeof record.data);
        query->image = record.data.hImage;
        query->field = record.field;
    }
    return static_cast<int32_t>(found);
}

int32_t ZandorPack2::GetNextFrame(int32_t frame, tagZandorFrameQuery* query, void* data)
{
    return StepFrame(frame, query, data, true);
}

int32_t ZandorPack2::GetPrevFrame(int32_t frame, tagZandorFrameQuery* query, void* data)
{
    return StepFrame(frame, query, data, false);
}

// The value first; then its frame on the page's first linked image follows
// a new rectangle. All one commit.
int ZandorPack2::SetFieldValue(int32_t page, int32_t field, const char* text, const void* geometry)
{
    Commit commit(*this);
    uint8_t old[sizeof(tagZandorValueRect)];
    const int stored = SetFieldValueEx(page, field, text, geometry, old);
    if (stored == 0)
        return 0;
    if (!geometry || stored == 3)
        return 1;
    int32_t frame = 0;
    // `old` is read only for result 2; there an unchanged rectangle ends the work with the frames
    // untouched.
    if (stored == 2) {
        if (std::memcmp(geometry, old, kRectangle) == 0)
            return 1;
        tagZandorFrameQuery onPage{kFramesKind, kByPage | kByField, static_cast<uint32_t>(page),
                                   static_cast<uint32_t>(field), 0};
        frame = GetNextFrame(0, &onPage, nullptr);
    }
    tagZandorFrameData data{};
    // The first image linked to the page. Without one this is 0, which AddFieldFrame refuses as an
    // image, so the whole call returns 0.
    data.hImage = static_cast<uint32_t>(GetNextImage(0, 10, page));
    std::memcpy(data.user, geometry, kRectangle);
    if (frame != 0) {
        SetFrame(frame, &data);
        return CommitFailed() ? 0 : 1;
    }
    if (AddFieldFrame(field, &data) == 0) {
        ZANDOR_FAIL();
        return 0;
    }
    return 1;
}
