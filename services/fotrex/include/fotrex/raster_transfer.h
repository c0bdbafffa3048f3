#pragma once
// Both sides of the image transfer handshake (grulen/image_transfer.h) for
// grey rasters, kept as objects so that each component with its own plain
// callbacks keeps one of them as its state.

#include <cstdint>
#include <functional>
#include <vector>

#include "fotrex/raster.h"
#include "fotrex_export.h"
#include "grulen/image_transfer.h"

namespace fotrex {

// The producer's side: offers a picture of 1- or 8-bit grey pixels (higher
// values brighter, lines top first, padded to double words) and accepts a
// bid for the same pixels in either line order and any alignment.
class FOTREX_EXPORT RasterServer {
public:
    struct Picture {
        int32_t width = 0;
        int32_t height = 0;
        int bits = 8;
        uint16_t xDpi = 0;
        uint16_t yDpi = 0;
    };
    // Fills `row` (zeroed, at least PackedRowBytes long) with the packed
    // pixels of picture row y, 0 being the top.
    using RowReader = std::function<void(int32_t y, uint8_t* row)>;

    // Serves the picture from now on; the reader must stay valid until Stop.
    void Start(const Picture& picture, RowReader rows);
    void Stop();
    bool Started() const { return started_; }

    // Offers the picture when the step is not CS_BID, confirms a bid when
    // it is. 0 refuses, with the record's status set.
    int Negotiate(tagImgInfo& info);
    // Up to length bytes of the confirmed lines; 0 at the end, a negative
    // code before a confirmation.
    int32_t Transfer(void* buffer, int32_t length);
    // Ends a transfer; the picture stays, ready for another.
    void Close();

private:
    bool started_ = false;
    bool confirmed_ = false;
    Picture picture_;
    RowReader rows_;
    bool bottomUp_ = false;
    uint32_t lineBytes_ = 0;
    int32_t nextLine_ = 0;          // lines fully handed over
    uint32_t lineOffset_ = 0;       // bytes of the current line handed over
    std::vector<uint8_t> line_;     // the current line, lineBytes_ long
};

// The consumer's side: bids for 1- or 8-bit grey without a colour table
// (8-bit grey for any other offer), keeps the offered line order and
// alignment, and gathers the lines into a raster with higher values brighter.
class FOTREX_EXPORT RasterReceiver {
public:
    // Bids on an offer (CS_OFFER), takes the confirmed description
    // (CS_CONFIRM) and makes room for the picture. 0 refuses, status set.
    int Negotiate(tagImgInfo& info);
    // Takes the bytes of the lines; extra bytes after the last line are
    // dropped. Returns length while lines are missing, 0 once the picture is
    // whole, a negative code before a confirmation.
    int32_t Transfer(const void* buffer, int32_t length);
    // Every line arrived.
    bool Complete() const { return confirmed_ && nextLine_ == raster_.height; }
    GreyRaster& Raster() { return raster_; }
    void Reset();

private:
    void StoreLine();

    bool confirmed_ = false;
    bool invert_ = false;
    bool bottomUp_ = false;
    uint32_t lineBytes_ = 0;
    int32_t nextLine_ = 0;
    uint32_t lineFill_ = 0;
    std::vector<uint8_t> line_;
    GreyRaster raster_;
};

// Reads a producer's whole picture, being its consumer through a
// RasterReceiver, and closes the producer once it took part. False when a
// side refused, the producer failed or ended before the last line.
FOTREX_EXPORT bool PullImage(const tagImgImport& source, GreyRaster& out);

} // namespace fotrex
