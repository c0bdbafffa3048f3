// The exported merge of one pack into another.

#include <zandor/zandor.h>

#include "../pack_merge.h"

extern "C" {

int32_t ZandorAppend(ZandorPack* destination, ZandorPack* source, int32_t)
{
    return zandor::MergePacks(destination, source);
}

} // extern "C"
