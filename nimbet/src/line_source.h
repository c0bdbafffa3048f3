#pragma once
// The writing side's line source: fills each line the kit asks for with the
// producer's bytes, through the transfer buffer when there is one. A line is
// always handed out whole: when the buffer runs dry in the middle of a line
// it is refilled and the line completed from the new bytes.

#include <cstdint>
#include <span>

#include "grulen/mem_pool.h"
#include "imagekit/write.h"
#include "peer.h"
#include "transfer_state.h"

namespace nimbet {

class LineSource : public imagekit::RowSource {
public:
    // lineBytes of each kit line come from the producer, the rest is zeroed.
    // With invert every byte taken from the producer is inverted.
    LineSource(Peer& producer, MemPool& buffer, uint32_t lineBytes, bool invert)
        : producer_(producer), buffer_(buffer), lineBytes_(lineBytes), invert_(invert)
    {
    }

    bool row(int32_t y, std::span<uint8_t> bytes) override;

    TransferState state() const { return state_; }

private:
    bool take(uint8_t* target, uint32_t length);
    bool refill();
    // Asks the producer for up to length bytes at target; the count given.
    int32_t ask(uint8_t* target, uint32_t length);

    Peer& producer_;
    MemPool& buffer_;
    const uint32_t lineBytes_;
    const bool invert_;
    uint32_t filled_ = 0;
    uint32_t read_ = 0;
    TransferState state_ = TransferState::Going;
};

} // namespace nimbet
