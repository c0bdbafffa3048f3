#include "line_source.h"

#include <algorithm>
#include <cstring>

namespace nimbet {

bool LineSource::row(int32_t, std::span<uint8_t> bytes)
{
    if (state_ != TransferState::Going || bytes.size() < lineBytes_) {
        if (state_ == TransferState::Going)
            state_ = TransferState::Failed;
        return false;
    }
    if (!take(bytes.data(), lineBytes_))
        return false;
    std::fill(bytes.begin() + lineBytes_, bytes.end(), uint8_t{0});
    return true;
}

bool LineSource::take(uint8_t* target, uint32_t length)
{
    uint32_t done = 0;
    while (done < length) {
        if (!buffer_.GetData()) {
            const int32_t given = ask(target + done, length - done);
            if (given <= 0)
                return false;
            done += uint32_t(given);
            continue;
        }
        if (read_ == filled_ && !refill())
            return false;
        const uint32_t n = std::min(length - done, filled_ - read_);
        std::memcpy(target + done, buffer_.BPtr(read_), n);
        read_ += n;
        done += n;
    }
    return true;
}

bool LineSource::refill()
{
    const int32_t given = ask(buffer_.BPtr(0), buffer_.GetVolume());
    if (given <= 0)
        return false;
    filled_ = uint32_t(given);
    read_ = 0;
    return true;
}

int32_t LineSource::ask(uint8_t* target, uint32_t length)
{
    const int32_t given = producer_.transfer(target, int32_t(std::min<uint32_t>(length, INT32_MAX)));
    if (given <= 0 || uint32_t(given) > length) {
        state_ = given == 0 ? TransferState::Stopped : TransferState::Failed;
        return given > 0 ? -1 : given;
    }
    if (invert_)
        for (int32_t i = 0; i < given; ++i)
            target[i] = uint8_t(~target[i]);
    return given;
}

} // namespace nimbet
