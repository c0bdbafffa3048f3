#include "grulen/image_transfer.h"

#include <algorithm>

#include "grulen/assert_report.h"
#include "grulen/error_codes.h"
#include "grulen/mem_pool.h"

namespace {

bool hasCallbacks(const tagImgImport* side)
{
    return side && side->negotiate && side->transfer;
}

void closeSide(const tagImgImport* side)
{
    if (side && side->close)
        side->close();
}

// A refusal must not read as success: a status that is no error code says
// only that the sides did not agree.
short refusal(const tagImgInfo& info)
{
    return info.status < 0 ? info.status : short(ER_MISMATCH);
}

short asCode(int32_t value)
{
    return short(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The three steps of the negotiation; ER_NONE when both sides agreed. Closes
// whatever took part when a side refuses.
short negotiate(tagImgImport* source, tagImgImport* sink, tagImgInfo& info)
{
    info.step = 0;
    if (!source->negotiate(&info))
        return refusal(info);
    if (info.step != CS_OFFER)
        GRULEN_REPORT("info.step ==CS_OFFER");

    if (sink) {
        if (!sink->negotiate(&info)) {
            closeSide(source);
            return refusal(info);
        }
    } else {
        info.step = CS_BID;
    }
    if (info.step != CS_BID)
        GRULEN_REPORT("info.step ==CS_BID");

    if (!source->negotiate(&info)) {
        closeSide(source);
        closeSide(sink);
        return refusal(info);
    }
    if (info.step != CS_CONFIRM)
        GRULEN_REPORT("info.step ==CS_CONFIRM");

    if (sink && !sink->negotiate(&info)) {
        closeSide(source);
        closeSide(sink);
        return refusal(info);
    }
    return ER_NONE;
}

// Moves pieces until the source runs dry or a side stops; the value that
// ended the copy, 0 for a normal end.
int32_t copyPieces(tagImgImport* source, tagImgImport* sink, MemPool& buffer, int32_t bufferSize)
{
    int32_t got = 0;
    int32_t put = 0;
    for (;;) {
        got = source->transfer(buffer.VPtr(0), bufferSize);
        if (got <= 0)
            break;
        if (got > bufferSize) {
            // The source wrote past the buffer; nothing it says can be trusted.
            GRULEN_REPORT("got <= bufferSize");
            return ER_INTERNAL;
        }
        if (!sink)
            continue;
        put = sink->transfer(buffer.VPtr(0), got);
        if (put <= 0)
            break;
        // A sink that takes part of a piece would lose the rest unseen.
        if (put != got)
            return ER_WRITE;
    }
    return std::min(got, put);
}

} // namespace

short ImageTransfer(tagImgImport* source, tagImgImport* sink, int32_t bufferSize)
{
    if (!hasCallbacks(source) || (sink && !hasCallbacks(sink))) {
        GRULEN_REPORT("0");
        return ER_WRONGCALL;
    }

    tagImgInfo info{};
    if (const short refused = negotiate(source, sink, info); refused != ER_NONE)
        return refused;

    MemPool buffer(bufferSize > 0 ? uint32_t(bufferSize) : 0);
    if (!buffer.GetData()) {
        closeSide(source);
        closeSide(sink);
        return ER_NOMEMORY;
    }

    const int32_t ended = copyPieces(source, sink, buffer, bufferSize);
    closeSide(sink);
    closeSide(source);
    return asCode(ended);
}
