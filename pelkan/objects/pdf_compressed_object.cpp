/*
 * Writes the header, compresses the body, and only then writes the dictionary, because Length
 * stands before the stream and must give the size actually written.
 */
#include "objects/pdf_compressed_object.h"

#include "baslo/baslo.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
#include "objects/zlib_body.h"

std::ostream& CPdfCompressedObject::Write(std::ostream& os)
{
    WriteHeader(os);

    const std::string_view body = GetBody();
    int status = 0;
    const auto packed = ZlibCompressBody(body.data(), body.size(), &status);
    if (!packed)
        basloConsole("pdf object %d: compressing its stream failed (zlib %d); written uncompressed", GetNumber(),
                     status);
    // This is only a view, so the packed buffer or the body must live until the write below.
    const std::string_view written = packed ? std::string_view(*packed) : body;

    // A copy shares the entries, so the object's own part stays unchanged.
    CPdfObjectDictionary entries(*this);
    if (packed)
        entries.Add(CPdfName("Filter"), CPdfName("FlateDecode"));
    // Length counts the stream bytes alone, not the carriage return that precedes endstream.
    entries.Add(CPdfName("Length"), CPdfInteger(static_cast<int32_t>(written.size())));
    entries.Write(os).flush();

    os.write("stream\r\n", 8);
    os.write(written.data(), static_cast<std::streamsize>(written.size()));
    os.write("\rendstream\r", 11).flush();
    WriteTrailer(os);
    return os;
}
