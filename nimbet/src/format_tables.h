#pragma once
// The two constant tables of formats the library reads and writes, in the
// order the file dialogs list them.

#include <cstdint>
#include <span>
#include <string>

#include "nimbet/nimbet.h"

namespace nimbet {

std::span<const tagNimbetFormat> readableFormats();
std::span<const tagNimbetFormat> writableFormats();

// The number a caller passes around for a record: kit number + subtype * 65536.
constexpr uint32_t formatNumber(const tagNimbetFormat& record)
{
    return uint32_t{record.kitFormat} + uint32_t{record.subtype} * 65536u;
}

// The flags of the first writable format with that number, 0 when there is
// none: what a file of that format can store.
uint32_t writableFormatFlags(uint32_t number);

// "Type determined by extension": the number of the first writable format
// whose patterns name the extension of path (letter case aside), 0 when none
// does.
uint32_t writableFormatByExtension(const std::string& path);

} // namespace nimbet
