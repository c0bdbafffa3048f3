#pragma once
// A numbered object whose body is kept plain and compressed at each write.
// The written dictionary part gains /Filter /FlateDecode and /Length after the
// builder's entries; the object's own entries stay as they are, so every
// write gives the same bytes.

#include "objects/pdf_numbered_object.h"

class CPdfCompressedObject : public CPdfObject {
public:
    explicit CPdfCompressedObject(int number) : CPdfObject(number) {}

    // Written even for an empty body. Should compression fail, the body goes
    // out plain, with no Filter and its own size as Length, and the console
    // says so: this runs after building, where nothing could catch.
    std::ostream& Write(std::ostream& os) override;
};
