#pragma once
// The body of a stream: bytes that grow with every append and are written
// between "stream" and "endstream" as the second half of a numbered object.
// Page contents, font programs, pictures and scripts are built in it.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "objects/pdf_object.h"

class CPdfStream : public virtual CBasePdfObject {
public:
    CPdfStream();
    CPdfStream(const CPdfStream&) = delete;
    CPdfStream& operator=(const CPdfStream&) = delete;

    // Nothing for an empty body; else "stream" CR LF, the body, CR "endstream" CR.
    std::ostream& Write(std::ostream& os) override;

    // Appends an object's written form or a text. The length entry follows
    // the body only after the appends of a C text or a byte, and UpdateLength.
    CPdfStream& operator<<(IPdfObject& object);
    CPdfStream& operator<<(IPdfObject&& object) { return *this << object; }
    CPdfStream& operator<<(const std::string& text);
    CPdfStream& operator<<(const char* text);
    CPdfStream& operator<<(char byte);

    // The body's size, kept for the stream's Length entry.
    int32_t UpdateLength();
    int32_t GetLength() const { return length_; }

    void WriteBytes(int32_t count, const void* bytes);
    // Appends the zlib form of the bytes; returns `count`, or -1 with nothing
    // appended when compression fails.
    int32_t WriteCompressed(int32_t count, const void* bytes);

    // Appends the other stream's body, which stays as it was.
    virtual void Append(const CPdfStream& other);

    std::string_view GetBody() const { return body_.view(); }

private:
    void appendRaw(const char* bytes, std::size_t count);

    std::ostringstream body_;
    int32_t length_ = 0;
};

// The scratch body that receives compressed bytes before they join an
// object's own stream.
class CPdfCompressedStream : public virtual CPdfStream {
public:
    CPdfCompressedStream() = default;
};
