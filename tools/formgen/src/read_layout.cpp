#include "formlayout/read_layout.h"

#include "layout_parser.h"

#include <exception>
#include <fstream>

namespace formlayout {

std::string LayoutError::describe() const
{
    if (line <= 0)
        return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

ReadResult parseLayout(std::string_view text, const std::string& name, const IncludeLoader& loader)
{
    ReadResult result;
    try {
        Parser parser(loader);
        result.ok = parser.parseFile(text, name, 0) && parser.finish(name, result.layout);
        if (!result.ok) {
            result.error = parser.error();
            result.layout = Layout{};
        }
    } catch (const std::exception& e) {
        result = ReadResult{};
        result.error = {name, 0, std::string("cannot read the layout: ") + e.what()};
    }
    return result;
}

bool readBoundedFile(const std::filesystem::path& path, std::size_t limit, std::string& text, std::string& whyNot)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        whyNot = "no such file";
        return false;
    }
    // A FIFO or a device would keep the reader waiting or never end.
    if (!std::filesystem::is_regular_file(path, ec)) {
        whyNot = "not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        whyNot = "the file cannot be opened";
        return false;
    }
    // One byte more than allowed tells a file at the limit from a longer one.
    std::string buffer(limit + 1, '\0');
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) {
        whyNot = "the file cannot be read";
        return false;
    }
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > limit) {
        whyNot = "the file is longer than " + std::to_string(limit) + " bytes";
        return false;
    }
    buffer.resize(got);
    text = std::move(buffer);
    return true;
}

ReadResult readLayoutFile(const std::filesystem::path& path)
{
    try {
        const std::string name = path.filename().string();
        std::string text;
        std::string why;
        if (!readBoundedFile(path, MAX_FILE_BYTES, text, why)) {
            ReadResult result;
            result.error = {name, 0, why};
            return result;
        }
        const std::filesystem::path folder = path.parent_path();
        const IncludeLoader fromFolder = [&folder](const std::string& included, std::string& out,
                                                   std::string& whyNot) {
            return readBoundedFile(folder / included, MAX_FILE_BYTES, out, whyNot);
        };
        return parseLayout(text, name, fromFolder);
    } catch (const std::exception& e) {
        ReadResult result;
        result.error = {path.filename().string(), 0, std::string("cannot read the layout: ") + e.what()};
        return result;
    }
}

}  // namespace formlayout
