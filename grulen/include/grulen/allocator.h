#pragma once
// The two policies every growable buffer of the library is built from: where
// blocks come from and how a buffer grows. Both are classes with virtual
// operations so that a derived buffer can meet a failed allocation in its own
// way (release what it can spare and ask for one more try) or grow along
// another curve.

#include <cstdint>

#include "grulen_export.h"

class GRULEN_EXPORT FAllocator {
public:
    virtual ~FAllocator();

    // A locked global block of size bytes; NULL for size 0 (nothing else
    // happens then). When the block cannot be had, SqueezeAndRetry may ask
    // for one more attempt; a final failure goes to ReportAllocFailure.
    virtual void* AllocPtr(uint32_t size);
    // Frees a block of AllocPtr and sets p to NULL; a NULL p is left alone.
    virtual void FreePtr(void*& p);
    // Releases memory the object can spare; non-zero asks for one retry.
    // The base has nothing to spare: 0.
    virtual int SqueezeAndRetry();
    // The base sets ER_NOMEMORY.
    virtual void ReportAllocFailure();
};

class GRULEN_EXPORT FSizeGrower {
public:
    virtual ~FSizeGrower();

    // The capacity to grow to from current so that needed more bytes fit:
    // needed when current is 0, else the larger of twice current and
    // current + needed, at most current + limit when limit is non-zero.
    // 0 when the 32-bit sum wraps to no growth at all.
    virtual uint32_t GrowSize(uint32_t current, uint32_t needed, uint32_t limit);
};
