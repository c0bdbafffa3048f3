/*
 * Collects a stream's body in a string buffer and sets it between the markers when written. Raw
 * bytes go in through appendRaw, while an object writes its own form straight into the buffer. The
 * stored length is a snapshot taken by UpdateLength, so it must be taken again after later appends
 * before it is used.
 */
#include "objects/pdf_stream.h"

#include <cstring>
#include <locale>

#include "objects/zlib_body.h"

CPdfStream::CPdfStream()
{
    // Whatever locale the program chose, the body's bytes are PDF syntax.
    body_.imbue(std::locale::classic());
}

std::ostream& CPdfStream::Write(std::ostream& os)
{
    const std::string_view body = GetBody();
    if (body.empty())
        return os;
    os.write("stream\r\n", 8);
    os.write(body.data(), static_cast<std::streamsize>(body.size()));
    return os.write("\rendstream\r", 11);
}

CPdfStream& CPdfStream::operator<<(IPdfObject& object)
{
    body_ << object;
    return *this;
}

CPdfStream& CPdfStream::operator<<(const std::string& text)
{
    appendRaw(text.data(), text.size());
    return *this;
}

CPdfStream& CPdfStream::operator<<(const char* text)
{
    // A null pointer adds nothing, yet the length is still refreshed.
    if (text)
        appendRaw(text, std::strlen(text));
    UpdateLength();
    return *this;
}

CPdfStream& CPdfStream::operator<<(char byte)
{
    appendRaw(&byte, 1);
    UpdateLength();
    return *this;
}

int32_t CPdfStream::UpdateLength()
{
    length_ = static_cast<int32_t>(GetBody().size());
    return length_;
}

void CPdfStream::WriteBytes(int32_t count, const void* bytes)
{
    if (count <= 0 || !bytes)
        return;
    try {
        appendRaw(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
    } catch (...) {
        // A body that cannot grow keeps what it had.
    }
}

int32_t CPdfStream::WriteCompressed(int32_t count, const void* bytes)
{
    // A null pointer is accepted with a count of 0. Empty input has a zlib form too, so the body
    // grows even then.
    if (count < 0 || (count > 0 && !bytes))
        return -1;
    try {
        const auto packed = ZlibCompressBody(bytes, static_cast<std::size_t>(count));
        if (!packed)
            return -1;
        appendRaw(packed->data(), packed->size());
        return count;
    } catch (...) {
        return -1;
    }
}

void CPdfStream::Append(const CPdfStream& other)
{
    // A view of this body would dangle once the write makes the buffer grow, so the bytes are
    // copied first.
    if (&other == this) {
        const std::string copy(GetBody());
        appendRaw(copy.data(), copy.size());
        return;
    }
    const std::string_view body = other.GetBody();
    if (!body.empty())
        appendRaw(body.data(), body.size());
}

void CPdfStream::appendRaw(const char* bytes, std::size_t count)
{
    body_.write(bytes, static_cast<std::streamsize>(count));
    body_.flush();
}
