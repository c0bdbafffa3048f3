#pragma once
// The reading side's line callback: hands the kit's lines to the consumer,
// gathered into pieces that fill the transfer buffer when there is one, one
// line at a time when there is none.

#include <cstdint>

#include "grulen/mem_pool.h"
#include "peer.h"
#include "transfer_state.h"

namespace nimbet {

class LineFeeder {
public:
    // buffer may have no block: every line then goes over on its own.
    LineFeeder(Peer& consumer, MemPool& buffer) : consumer_(consumer), buffer_(buffer) {}

    // Takes one line; false once the consumer has stopped or failed.
    bool put(const uint8_t* line, uint32_t length);
    // Hands over what is gathered; false when the consumer did not take it.
    bool finish();

    TransferState state() const { return state_; }

private:
    bool deliver(const uint8_t* bytes, uint32_t length);

    Peer& consumer_;
    MemPool& buffer_;
    uint32_t filled_ = 0;
    TransferState state_ = TransferState::Going;
};

} // namespace nimbet
