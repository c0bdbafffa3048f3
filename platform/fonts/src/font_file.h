#pragma once
// The bytes of font files, for GetFontData and the programs PDF documents
// embed.

#include "fonts/font_program.h"

#include <memory>
#include <optional>
#include <string>

namespace fonts::detail {

// Font files above this size are not read: no font the forms use comes near
// it, and a file that does is more likely a mistake than a font.
inline constexpr std::uintmax_t kMaxFontFileSize = 64u << 20;

// The whole file when it is an sfnt font or collection of at most
// kMaxFontFileSize bytes that reads completely; nothing otherwise.
std::optional<std::string> ReadFontFile(const std::string& path);

// The file compressed, kept per path and handed out again while the file's
// size and modification time stay the same; NULL where ReadFontFile fails.
std::shared_ptr<const FontProgram> CompressedFontFile(const std::string& path);

} // namespace fonts::detail
