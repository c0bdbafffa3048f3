#pragma once
// The heap copy that a container keeps of a value given to it. A value's copy
// takes over the source's use count; the container's copy belongs to the
// container alone, so it starts unused, or nobody would ever delete it.

#include "objects/pdf_object.h"

template <typename Value>
Value* OwnedCopy(const Value& value)
{
    auto* copy = new Value(value);
    while (!copy->IsUnused())
        copy->Release();
    return copy;
}
