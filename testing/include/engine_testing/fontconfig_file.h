#pragma once
// The fontconfig configurations the tests run under: the package list's
// fonts for every test program (testing/fonts/package_fonts.cpp), a folder
// of a test's own (font_folder.h). Either may bring the system's rules,
// those that map Arial and Times New Roman to their metric twins, but never
// the user's: one file of the system's folder of rules reads the user's own
// (~/.config/fontconfig, ~/.fonts.conf and their folders), whose aliases
// would give other faces than those the tests measure. The folder is read
// when the configuration is written, so that rules a package adds or takes
// away later count from the next test program on, as they do for every
// other program.

#include "common/utf8.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace engine_testing {

inline constexpr const char* kSystemFontRules = "/etc/fonts/conf.d";
// The system's file that brings in the user's rules.
inline constexpr const char* kUserFontRules = "50-user.conf";

namespace fontconfig_file_detail {

// The length of the UTF-8 sequence that starts `text` at `at` and is a
// character XML 1.0 allows, else 0.
inline std::size_t xmlCharacterLength(const std::string& text, std::size_t at)
{
    const common::Utf8Step step = common::decodeUtf8At(text.data(), text.size(), at);
    const char32_t c = step.codePoint;
    const bool allowed = step.valid && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xFFFE && c != 0xFFFF;
    return allowed ? step.length : 0;
}

// What fontconfig reads of a folder it is told to include: names that
// start with a digit and end in ".conf".
inline bool isRuleFile(const std::string& name)
{
    return name.size() > 5 && name[0] >= '0' && name[0] <= '9' && name.ends_with(".conf");
}

} // namespace fontconfig_file_detail

// `text` as the content of an element of fontconfig's configuration. A
// carriage return goes in as a reference too: XML reads a raw one as the
// end of a line. A text XML cannot hold at all (bytes that are not UTF-8,
// other control characters) throws, saying so, rather than give fontconfig
// a file it would not read.
inline std::string fontconfigText(const std::string& text)
{
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = fontconfig_file_detail::xmlCharacterLength(text, at);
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

// The files of the system's rules fontconfig would read, in the order it
// reads them (byte by byte, as it sorts), without the user's. None when the
// folder is missing.
inline std::vector<std::string> systemRuleFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kSystemFontRules, error)) {
        const std::string name = entry.path().filename().string();
        if (fontconfig_file_detail::isRuleFile(name) && name != kUserFontRules)
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct FontconfigSetup {
    // Where fontconfig keeps and looks for its caches, the first it can
    // write taking what it scans.
    std::vector<std::string> cacheFolders;
    // The system's rules, without the user's and without the folders of
    // fonts they name.
    bool systemRules = false;
    std::vector<std::string> fontFolders;
};

// The configuration's text.
inline std::string fontconfigConfiguration(const FontconfigSetup& setup)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fontconfig>\n";
    const auto element = [&text](const char* open, const char* close, const std::string& content) {
        text.append("  ").append(open).append(fontconfigText(content)).append(close).append("\n");
    };
    for (const std::string& folder : setup.cacheFolders)
        element("<cachedir>", "</cachedir>", folder);
    if (setup.systemRules) {
        for (const std::string& file : systemRuleFiles())
            element("<include ignore_missing=\"yes\">", "</include>", file);
        text += "  <reset-dirs/>\n";
    }
    for (const std::string& folder : setup.fontFolders)
        element("<dir>", "</dir>", folder);
    return text + "</fontconfig>\n";
}

} // namespace engine_testing
