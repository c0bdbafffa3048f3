/*
 * Turns stored name text into PDF name syntax, building the whole token in memory before handing
 * it to the stream in one write.
 */
#include "objects/pdf_name.h"

#include <cstring>

namespace {

bool needsEscape(unsigned char byte)
{
    return byte < 0x21 || byte > 0x7E || std::strchr("#()<>[]{}/%", byte) != nullptr;
}

} // namespace

std::ostream& CPdfName::Write(std::ostream& os)
{
    if (text_.empty())
        return os;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "/";
    for (const char c : text_) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            // The high half picks the first digit: a space, 0x20, becomes #20.
            const char escaped[] = {'#', kHex[byte >> 4], kHex[byte & 0x0F]};
            out.append(escaped, 3);
        } else {
            out += c;
        }
    }
    return os.write(out.data(), static_cast<std::streamsize>(out.size()));
}
