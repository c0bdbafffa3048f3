#pragma once
// Reading layout files: the readable description of one printed page, from
// which the form description file is built. The format is described in
// data/forms/README.md. Reading never throws; bad input gives an error that
// names the file and the line.

#include "formlayout/layout.h"
#include "formlayout_export.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace formlayout {

// Bounds on what is read, so that a damaged or hostile file costs little.
inline constexpr std::size_t MAX_FILE_BYTES = 256 * 1024;
inline constexpr std::size_t MAX_LINE_BYTES = 2000;
inline constexpr std::size_t MAX_ATOMS = 2000;
inline constexpr std::size_t MAX_FONTS = 32;
inline constexpr int MAX_INCLUDE_DEPTH = 4;

struct LayoutError {
    std::string file;
    int line = 0;  // 0 when the error concerns the file as a whole
    std::string message;

    // "file:line: message", or "file: message" without a line.
    FORMLAYOUT_EXPORT std::string describe() const;
};

struct ReadResult {
    bool ok = false;
    Layout layout;      // complete only when ok
    LayoutError error;  // set only when not ok
};

// Gives the text of an included file by the name the include line names.
// Returns false and a reason when there is no such file.
using IncludeLoader =
    std::function<bool(const std::string& name, std::string& text, std::string& whyNot)>;

// Parses layout text. `name` stands for the text in messages. Without a
// loader every include line is an error.
FORMLAYOUT_EXPORT ReadResult parseLayout(std::string_view text, const std::string& name,
                                         const IncludeLoader& loader = {});

// Reads a layout file; the files it includes are taken from its folder.
FORMLAYOUT_EXPORT ReadResult readLayoutFile(const std::filesystem::path& path);

// Reads at most `limit` bytes of a file; false and a reason when the file
// cannot be read or is longer.
FORMLAYOUT_EXPORT bool readBoundedFile(const std::filesystem::path& path, std::size_t limit,
                                       std::string& text, std::string& whyNot);

}  // namespace formlayout
