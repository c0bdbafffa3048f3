#pragma once
// The extended pack: a pack with page-image links ($11) and field frames
// ($12). Every pack the exported calls create or open is one.
//
// A link joins a page and an image (many to many), beside the one-to-one
// page image of the base pack; a frame places a field on an image, with 12
// bytes of the caller's (a value's rectangle when the pack makes it). Links
// are only marked removed and frames marked deleted, never taken out of
// their files. Ordered tables in memory, rebuilt at create and open, answer
// the lookups by page, image and field.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <zandor/zandor.h>

#include "handle_tables.h"
#include "zandor_pack.h"

class ZandorPack2 : public ZandorPack {
public:
    static constexpr int kLinkFile = 11;
    static constexpr int kFrameFile = 12;

    ZandorPack2() = default;

    // As the base operations, with $11 and $12 among the pack's files. Open
    // rebuilds a missing $11 from the pages' one-to-one images and a missing
    // $12 from the values of pages that have one, each through
    // MakeRecordFile.
    int DeleteFiles(int mode) override;
    int Exists() override;
    int CloseFiles() override;
    int Open(const char* path, int32_t unused) override;

    // With option bit 0 set, marking a page deleted takes its links out of
    // the live links, and clearing the mark puts them back (once).
    int DeletePage(int32_t page, int32_t undelete) override;
    // Mode 10: links of image `value` (live links while option bit 0 is set).
    int32_t GetPagesCount(int32_t mode, int32_t value) override;
    // Mode 10: the page of the next (previous) link of image `value` after
    // the link between `page` and the image (0: its first or last link).
    int32_t GetNextPage(int32_t page, int32_t mode, int32_t value) override;
    int32_t GetPrevPage(int32_t page, int32_t mode, int32_t value) override;
    // Also places the field on the page's first linked image: a value with
    // a new rectangle gets a frame, or moves its frame. 0 when the frame
    // cannot be made (the page has no linked image); the value stays.
    int SetFieldValue(int32_t page, int32_t field, const char* text, const void* geometry) override;
    // The new image joins the unlinked images.
    int32_t RegisterImage(const char* name) override;
    // Mode 0: the file the name designates, looked for under the image root
    // and then beside the pack, as an absolute path; the empty text when
    // neither exists. Mode 2: the name's file name and extension. Others:
    // the name as stored.
    const char* GetImageName(int32_t image, int32_t mode) override;
    // The base operation, then a link to the new image; with image 0 every
    // link of the page goes too.
    int SetPageImage(int32_t page, int32_t image) override;
    // Mode 1: unlinked images; mode 10: links of page `value`.
    int32_t GetImagesCount(int32_t mode, int32_t value) override;
    // Mode 1: through the unlinked images; mode 10: the image of the next
    // (previous) link of page `value`. -1 on a pack that is not open.
    int32_t GetNextImage(int32_t image, int32_t mode, int32_t value) override;
    int32_t GetPrevImage(int32_t image, int32_t mode, int32_t value) override;
    // Rebuilds the link tables when bit 0 changes.
    uint32_t SetOptions(uint32_t options) override;

    // Slots 22 to 29.

    // Links the page to the image (once); when neither had a one-to-one
    // partner, they become each other's. 1/0.
    virtual int LinkPage2Image(int32_t page, int32_t image);
    // Marks the link of the two removed; 0 without a report when there is
    // none. The one-to-one link stays.
    virtual int UnlinkPage2Image(int32_t page, int32_t image);
    // The frames a query selects, -1 when it fails.
    virtual int32_t GetFramesCount(const tagZandorFrameQuery* query);
    // The frame after (before) `frame` among those the query selects, from
    // 0 the first (last); 0 at the end. With `data`, the frame's 16 bytes go
    // there and its image and field into the query.
    virtual int32_t GetNextFrame(int32_t frame, tagZandorFrameQuery* query, void* data);
    virtual int32_t GetPrevFrame(int32_t frame, tagZandorFrameQuery* query, void* data);
    virtual int DeleteFrame(int32_t frame);
    // A new frame of the field with the 16 bytes of `data` (an image first,
    // which must be one). Frame / 0.
    virtual int32_t AddFieldFrame(int32_t field, const void* data);
    // Replaces the frame's 16 bytes. 1/0.
    virtual int SetFrame(int32_t frame, const void* data);

    XRecFile& Links() { return links; }
    XRecFile& Frames() { return frames; }

protected:
    int Reload() override;
    int CheckFiles(const zandor::LeftJournal& left) override;
    int CreateFiles() override;
    int BuildTables() override;

private:
    // The frame query answered last, with what it selected.
    struct KeptQuery {
        bool valid = false;
        tagZandorFrameQuery query{};
        std::vector<uint32_t> result;
        // Frame -> its place in the result, made when a step first needs it.
        std::unordered_map<uint32_t, size_t> place;
    };

    int OpenExtendedFiles(bool rebuildLinks, bool rebuildFrames);
    std::string RebuiltLinks();
    std::string RebuiltFrames();

    int BuildLinkTables();
    int BuildFrameTables();
    int RemoveLink(uint32_t n);
    void AddLiveLink(uint32_t image, uint32_t page, uint32_t n);
    bool Marked(int32_t page);
    bool Readable(int nn, int32_t h);
    const zandor::HandleMultimap::Values& ImageLinks(uint32_t image) const;
    int32_t StepLinks(const zandor::HandleMultimap::Values& anchor, const zandor::HandleMultimap::Values& current,
                      bool forward, bool wantPage);
    int32_t StepUnlinked(int32_t image, bool forward);

    const std::vector<uint32_t>* Evaluate(const tagZandorFrameQuery* query);
    bool SameAsKept(const tagZandorFrameQuery& query) const;
    int32_t StepFrame(int32_t frame, tagZandorFrameQuery* query, void* data, bool forward);
    void ForgetQuery();

    XRecFile links;
    XRecFile frames;

    zandor::HandleMultimap pageLinks;
    zandor::HandleMultimap imageLinks;
    zandor::HandleMultimap liveImageLinks;
    zandor::UnlinkedImages unlinked;
    zandor::HandleMultimap imageFrames;
    zandor::HandleMultimap fieldFrames;
    KeptQuery kept;
    std::string imageName;
};
