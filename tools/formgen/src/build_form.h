#pragma once
// Building a form description file from a page layout through the form
// library's exported interface, so the files the program prints onto are
// made the same way as any form it reads.

#include <formlayout/layout.h>

#include <filesystem>
#include <string>

namespace formgen {

// The character set every font of the printed pages asks for (Cyrillic).
inline constexpr uint8_t FONT_CHARSET_CYRILLIC = 204;

struct BuildResult {
    bool ok = false;
    std::string message;  // why not, when not ok
};

// Writes the form of `layout` to `target`. The form library replaces the file
// only when the new one is whole, so a failed build leaves an earlier file as
// it was. Never throws.
BuildResult buildFormFile(const formlayout::Layout& layout, const std::filesystem::path& target);

}  // namespace formgen
