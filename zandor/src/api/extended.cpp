// The exported calls that only an extended pack answers: page-image links
// and frames. A handle that is not an extended pack gives what NULL gives.

#include <zandor/zandor.h>

#include "../zandor_pack2.h"
#include "handles.h"

using zandor::api::In;
using zandor::api::Out;

namespace {

// dynamic_cast of a null pointer is null, so one test of the result covers both a NULL handle and
// a plain pack. The cast reads the object's run-time type, so the handle must not have been freed
// yet.
ZandorPack2* Extended(ZandorPack* pack)
{
    return dynamic_cast<ZandorPack2*>(pack);
}

// Kept apart from 0, which the frame steps give for an unfit handle; it is also what Out would
// make of a -1 from the pack.
constexpr uint32_t kNoQuery = 0xFFFFFFFF;

} // namespace

extern "C" {

int32_t ZandorLinkPage2Image(ZandorPack* pack, uint32_t page, uint32_t image)
{
    ZandorPack2* extended = Extended(pack);
    return extended ? extended->LinkPage2Image(In(page), In(image)) : 0;
}

int32_t ZandorUnlinkPage2Image(ZandorPack* pack, uint32_t page, uint32_t image)
{
    ZandorPack2* extended = Extended(pack);
    return extended ? extended->UnlinkPage2Image(In(page), In(image)) : 0;
}

int32_t ZandorGetFramesCount(ZandorPack* pack, const tagZandorFrameQuery* query)
{
    ZandorPack2* extended = Extended(pack);
    // Either one missing gives -1, and the pack never receives a NULL query from here, so a count
    // of 0 can only come from the pack itself.
    return extended && query ? extended->GetFramesCount(query) : -1;
}

// A NULL query is answered before the handle is looked at.
uint32_t ZandorGetNextFrame(ZandorPack* pack, uint32_t frame, tagZandorFrameQuery* query, void* data)
{
    if (!query)
        return kNoQuery;
    ZandorPack2* extended = Extended(pack);
    return extended ? Out(extended->GetNextFrame(In(frame), query, data)) : 0;
}

uint32_t ZandorGetPrevFrame(ZandorPack* pack, uint32_t frame, tagZandorFrameQuery* query, void* data)
{
    // Tested first, as in ZandorGetNextFrame: with query and pack both NULL the answer is
    // 0xFFFFFFFF, not 0.
    if (!query)
        return kNoQuery;
    ZandorPack2* extended = Extended(pack);
    return extended ? Out(extended->GetPrevFrame(In(frame), query, data)) : 0;
}

int32_t ZandorSetFrame(ZandorPack* pack, uint32_t frame, const void* data)
{
    ZandorPack2* extended = Extended(pack);
    return extended ? extended->SetFrame(In(frame), data) : 0;
}

int32_t ZandorDeleteFrame(ZandorPack* pack, uint32_t frame)
{
    ZandorPack2* extended = Extended(pack);
    return extended ? extended->DeleteFrame(In(frame)) : 0;
}

uint32_t ZandorAddFieldFrame(ZandorPack* pack, uint32_t field, const void* data)
{
    ZandorPack2* extended = Extended(pack);
    return extended ? Out(extended->AddFieldFrame(In(field), data)) : 0;
}

} // extern "C"
