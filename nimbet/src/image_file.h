#pragma once
// The file object behind every handle of nimbetOpenFile: one image file bound
// to the imaging kit and, for one read or one write, to a caller's transfer
// methods. Reading, it is the producer: it offers a page, lets the caller
// bid and hands over the lines the kit decodes. Writing, it is the consumer:
// the caller offers, the file bids what its format stores, and the kit pulls
// the caller's lines while it encodes the file.

#include <cstdint>
#include <optional>
#include <string>

#include "format_tables.h"
#include "grulen/grulen_object.h"
#include "grulen/image_transfer.h"
#include "grulen/mem_pool.h"
#include "imagekit/image.h"
#include "page_description.h"

namespace nimbet {
class Peer;
}

struct NimbetFile : public GrulenObject {
    // The transfer buffer takes the size set with nimbetSetBufferSize.
    NimbetFile();
    ~NimbetFile() override;

    // Binds path for reading or writing (NIMBET_READ, NIMBET_WRITE); see
    // nimbetOpenFile. 1, or 0 with the last error set.
    int Open(const char* path, int mode, uint32_t* format, int16_t* pageCount);
    void Close();
    // See nimbetReadImage and nimbetWriteImage.
    int Read(tagImgImport* methods, int page);
    int Write(tagImgImport* methods);

private:
    int OpenForReading(uint32_t* format, int16_t* pageCount);
    int OpenForWriting(uint32_t* format);

    // Reading.
    bool DescribePage(int kitPage);
    void Offer(tagImgInfo& info);
    bool BidsGreyRoad(const tagImgInfo& bid) const;
    bool BidsOwnSamples(const tagImgInfo& bid) const;
    bool LoadGreyImage(int kitPage);
    int ReadGreyRoad(nimbet::Peer& consumer);
    int ReadOwnSamples(nimbet::Peer& consumer, int kitPage);

    // Writing.
    bool Bid(tagImgInfo& info);
    void MakeTable(const tagImgInfo& offer, tagImgInfo& bid);
    bool Confirmed(const tagImgInfo& confirmed, const tagImgInfo& bid) const;
    int Save(nimbet::Peer& producer, const tagImgInfo& confirmed);

    uint32_t Capabilities() const { return nimbet::writableFormatFlags(format_); }
    bool BottomUp() const { return (Capabilities() & FD_BOTTOMUP) != 0; }

    std::string path_;
    int mode_ = -1;
    uint32_t format_ = 0;
    int pageCount_ = 0;
    bool open_ = false;

    nimbet::PageDescription page_;
    int describedPage_ = -1;
    tagImgInfo info_{};
    tagImgInfo offered_{};

    std::optional<imagekit::Image> greyImage_;
    int greyPage_ = -1;

    RGBQUAD bidTable_[256]{};
    MemPool buffer_;
};
