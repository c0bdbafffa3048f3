#pragma once
// A folder of fonts and a fontconfig configuration that knows only them, so
// that a test sees the faces it put there and no others:
//
//     engine_testing::FontFolder fonts(scratch.path());
//     fonts.add("serif.ttf", bytes);
//     UseFontConfiguration(fonts.configuration().c_str());
//
// The configuration names the folder in XML, whatever the temporary
// folder's name holds (`&`, `<`, a carriage return); a name XML cannot hold
// at all (bytes that are not UTF-8, other control characters) throws,
// saying so, rather than give fontconfig a file it would not read.

#include "common/utf8.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine_testing {

namespace font_folder_detail {

// The length of the UTF-8 sequence that starts `text` at `at` and is a
// character XML 1.0 allows, else 0.
inline std::size_t xmlCharacterLength(const std::string& text, std::size_t at)
{
    const common::Utf8Step step = common::decodeUtf8At(text.data(), text.size(), at);
    const char32_t c = step.codePoint;
    const bool allowed = step.valid && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xFFFE && c != 0xFFFF;
    return allowed ? step.length : 0;
}

} // namespace font_folder_detail

// `text` as the content of an element of fontconfig's configuration. A
// carriage return goes in as a reference too: XML reads a raw one as the
// end of a line.
inline std::string fontconfigText(const std::string& text)
{
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = font_folder_detail::xmlCharacterLength(text, at);
        if (length == 0)
            throw std::invalid_argument("fontconfig's XML cannot name " + text +
                                        ": it holds bytes that are not UTF-8 or a control character");
        switch (text[at]) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '\r': escaped += "&#13;"; break;
        default: escaped.append(text, at, length);
        }
        at += length;
    }
    return escaped;
}

class FontFolder {
public:
    // The fonts go in `folder`/fonts, the configuration and fontconfig's
    // cache beside them.
    explicit FontFolder(const std::filesystem::path& folder) : folder_(std::filesystem::absolute(folder))
    {
        std::filesystem::create_directories(folder_ / "fonts");
    }

    // The path of the font file written.
    std::string add(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = folder_ / "fonts" / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Writes the configuration and gives its path; fontconfig scans the
    // folder when it loads it. With `systemRules`, the system's rules come
    // too (those that map Arial and Times New Roman to Liberation), but no
    // folder of fonts that they, or the user's rules among them, name.
    std::string configuration(bool systemRules = false) const
    {
        const std::string fonts = fontconfigText((folder_ / "fonts").string());
        const std::string cache = fontconfigText((folder_ / "cache").string());
        const std::filesystem::path path = folder_ / "fonts.conf";
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fontconfig><cachedir>" << cache << "</cachedir>";
        if (systemRules)
            out << "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include><reset-dirs/>";
        out << "<dir>" << fonts << "</dir></fontconfig>\n";
        return path.string();
    }

private:
    std::filesystem::path folder_;
};

} // namespace engine_testing
