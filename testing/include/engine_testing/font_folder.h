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

#include "engine_testing/fontconfig_file.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace engine_testing {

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
    // too (those that map Arial and Times New Roman to Liberation), but not
    // the user's, nor any folder of fonts they name.
    std::string configuration(bool systemRules = false) const
    {
        const std::string text = fontconfigConfiguration({.cacheFolders = {(folder_ / "cache").string()},
                                                          .systemRules = systemRules,
                                                          .fontFolders = {(folder_ / "fonts").string()}});
        const std::filesystem::path path = folder_ / "fonts.conf";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

private:
    std::filesystem::path folder_;
};

} // namespace engine_testing
