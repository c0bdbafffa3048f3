#pragma once
// The caller's side of a transfer: its methods record, closed at most once
// whatever way the transfer ends.

#include <cstdint>

#include "grulen/image_transfer.h"

namespace nimbet {

class Peer {
public:
    explicit Peer(const tagImgImport& methods) : methods_(methods) {}
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() { close(); }

    // A record without its negotiate and transfer entries cannot take part.
    static bool usable(const tagImgImport* methods) { return methods && methods->negotiate && methods->transfer; }

    bool negotiate(tagImgInfo& info) { return methods_.negotiate(&info) != 0; }
    int32_t transfer(void* buffer, int32_t length) { return methods_.transfer(buffer, length); }
    void close()
    {
        if (closed_)
            return;
        closed_ = true;
        if (methods_.close)
            methods_.close();
    }
    // A side that refused the first negotiation took no part and is not closed.
    void dismiss() { closed_ = true; }

private:
    const tagImgImport methods_;
    bool closed_ = false;
};

} // namespace nimbet
