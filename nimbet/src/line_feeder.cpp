#include "line_feeder.h"

#include <cstring>

namespace nimbet {

bool LineFeeder::put(const uint8_t* line, uint32_t length)
{
    if (state_ != TransferState::Going)
        return false;
    const uint32_t room = buffer_.GetData() ? buffer_.GetVolume() : 0;
    if (filled_ + uint64_t(length) > room && !finish())
        return false;
    if (length > room)
        return deliver(line, length);
    std::memcpy(buffer_.BPtr(filled_), line, length);
    filled_ += length;
    return true;
}

bool LineFeeder::finish()
{
    if (state_ != TransferState::Going)
        return false;
    const uint32_t gathered = filled_;
    filled_ = 0;
    return gathered == 0 || deliver(buffer_.BPtr(0), gathered);
}

bool LineFeeder::deliver(const uint8_t* bytes, uint32_t length)
{
    if (length > uint32_t(INT32_MAX)) {
        state_ = TransferState::Failed;
        return false;
    }
    // The consumer's entry takes a writable buffer by its old signature; it
    // only reads from it.
    const int32_t taken = consumer_.transfer(const_cast<uint8_t*>(bytes), int32_t(length));
    if (taken == int32_t(length))
        return true;
    // A consumer that takes part of a piece would lose the rest unseen.
    state_ = taken == 0 ? TransferState::Stopped : TransferState::Failed;
    return false;
}

} // namespace nimbet
