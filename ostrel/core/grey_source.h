#pragma once
// The grey image that a binarization export reads, and the 1-bit result it
// writes, made the same way for every export.
//
// The working rectangle is the caller's zone with its four values as they
// stand (null: the whole image). A zone that is reversed or reaches outside
// the image is refused before anything of its size is made: its size may be
// anything up to 2^32 a side.

#include <hh/geometry16.h>

#include "core/bmp.h"

// A new 1-bit bitmap, bottom-up, of the rectangle's size with the source's
// resolution; null for a rectangle the source does not hold or lack of
// memory.
DibInfo* CreateBwResult(const DibInfo& source, const tagRect32& rect);

// The rectangle of a bitmap that a zone names: the zone itself, or all of it.
tagRect32 WorkingRect(const DibInfo& source, const tagRect32* zone);

class GreySource {
public:
    GreySource() = default;
    ~GreySource();
    GreySource(const GreySource&) = delete;
    GreySource& operator=(const GreySource&) = delete;

    // An 8-bit source as it is; a 24-bit one, when `colour` allows it,
    // projected onto its principal colour axis into a grey image of the
    // rectangle's size, which then becomes the whole rectangle. False for a
    // refused bitmap, another depth, a colour source that does not hold the
    // rectangle, a failed projection or lack of memory.
    bool Prepare(DibInfo* source, const tagRect32* zone, bool colour);

    // The grey view of the rectangle.
    Bmp<unsigned char> View() const;

    // A new result for the rectangle, or null when it cannot be made (the
    // grey image does not hold the rectangle, or lack of memory).
    DibInfo* CreateResult() const;

private:
    DibInfo* grey_ = nullptr;
    DibInfo* projected_ = nullptr; // owned
    tagRect32 rect_;
};
