#pragma once
// What the pack storage's tests share: catching reports, reading a folder
// whole, and packs written by the independent fixture writer.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <baslo/baslo.h>
#include <engine_testing/scratch_dir.h>

namespace zandor_testing {

using Bytes = std::vector<unsigned char>;
using engine_testing::ScratchDir;

// A whole file, read in one go (empty when it cannot be read).
inline Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    Bytes bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Console lines and assertion reports, caught while the object lives.
class Reports {
public:
    Reports()
    {
        basloSetReportHandler(&OnReport, this);
        basloSetConsoleHandler(&OnLine, this, BASLO_CONSOLE_HANDLER_ONLY);
    }
    ~Reports()
    {
        basloSetReportHandler(nullptr, nullptr);
        basloSetConsoleHandler(nullptr, nullptr, 0);
    }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    // A console line holding every one of `parts`.
    bool HasLine(std::initializer_list<std::string_view> parts) const
    {
        for (const std::string& line : lines) {
            bool all = true;
            for (std::string_view part : parts)
                all = all && line.find(part) != std::string::npos;
            if (all)
                return true;
        }
        return false;
    }
    bool HasAssertion(std::string_view expression) const
    {
        for (const std::string& text : assertions) {
            if (text == expression)
                return true;
        }
        return false;
    }
    bool Empty() const { return lines.empty() && assertions.empty(); }
    void Clear()
    {
        lines.clear();
        assertions.clear();
    }

    std::vector<std::string> lines;
    std::vector<std::string> assertions;

private:
    static int OnReport(const BasloReport* report, void* self)
    {
        static_cast<Reports*>(self)->assertions.push_back(report->text);
        return report->defaultAnswer;
    }
    static void OnLine(const char* line, void* self) { static_cast<Reports*>(self)->lines.push_back(line); }
};

// Every file of a folder (not its subfolders), by name.
inline std::map<std::string, Bytes> FolderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readBytes(entry.path().string());
    }
    return files;
}

// The main file of the pack in `folder`.
// The names of a folder's files.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

inline std::string PackPath(const std::filesystem::path& folder)
{
    return (folder / "pack.zandor").string();
}

// The file `suffix` ("$05", "zandor") of the pack in `folder`.
inline std::string PackFile(const std::filesystem::path& folder, const std::string& suffix)
{
    return (folder / ("pack." + suffix)).string();
}

// Writes each of the fixture writer's `variants` into a folder of its name
// under `dir` (see pack_fixture.py): one run of the writer for them all.
inline void WriteFixtures(const ScratchDir& dir, const std::vector<std::string>& variants)
{
    std::string command = std::string("'") + ZANDOR_PYTHON + "' '" + ZANDOR_FIXTURE_SCRIPT + "' '"
        + dir.path().string() + "'";
    for (const std::string& variant : variants)
        command += " " + variant;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("fixture writer failed: " + command);
}

// The files of a pack made and closed at once, as the fixture writer makes
// them.
inline const std::map<std::string, Bytes>& EmptyPackFiles()
{
    static const std::map<std::string, Bytes> files = [] {
        ScratchDir dir;
        WriteFixtures(dir, {"empty"});
        return FolderFiles(dir.path() / "empty");
    }();
    return files;
}

inline uint32_t Le32(const Bytes& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

inline int16_t Le16(const Bytes& bytes, std::size_t at)
{
    return static_cast<int16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

} // namespace zandor_testing
