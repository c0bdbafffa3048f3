#pragma once
// What the pack storage's tests share: catching reports, reading a folder
// whole, and packs written by the independent fixture writer.

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <array>
#include <cstdio>

#include <baslo/baslo.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>
#include <zandor/zandor.h>

#include "step_seams.h"
#include "write_seam.h"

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

// The fixture script run with `arguments`.
inline engine_testing::ToolRun RunFixtureScript(const std::vector<std::string>& arguments)
{
    std::vector<std::string> script{ZANDOR_FIXTURE_SCRIPT};
    script.insert(script.end(), arguments.begin(), arguments.end());
    return engine_testing::runPython(script);
}

// The same for a run that must end well, leaving each of `made` holding
// something; `what` names it in the exception a failure throws, with how
// the run ended.
inline void RunFixtureScriptOrThrow(const std::vector<std::string>& arguments, const std::string& what,
                                    const std::vector<std::filesystem::path>& made = {})
{
    const ::testing::AssertionResult ended = engine_testing::wrote(RunFixtureScript(arguments), made);
    if (!ended)
        throw std::runtime_error(what + " failed: " + ended.message());
}

// Writes each of the fixture writer's `variants` into a folder of its name
// under `dir` (see pack_fixture.py): one run of the writer for them all.
inline void WriteFixtures(const ScratchDir& dir, const std::vector<std::string>& variants)
{
    std::vector<std::string> arguments{dir.path().string()};
    std::vector<std::filesystem::path> folders;
    for (const std::string& variant : variants) {
        arguments.push_back(variant);
        folders.push_back(dir.path() / variant);
    }
    RunFixtureScriptOrThrow(arguments, "fixture writer", folders);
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

// What the fixture script's reader makes of the closed pack at `path`: its
// lines, or a violation of what every pack must hold.
struct ReadBack {
    bool ok = false;
    std::vector<std::string> lines;
    // When the run did not end well, its exit status and standard error: a
    // script that fails without a word leaves no line to show.
    std::string failure;
};

// The fixture script's reader run with `arguments`: its lines (what it
// printed, then what it reported), and whether it ended well. The reader
// prints what it read, or the violation it found: a run that ends well
// without a word read nothing.
inline ReadBack RunScript(const std::vector<std::string>& arguments)
{
    const engine_testing::ToolRun run = RunFixtureScript(arguments);
    const std::string output = run.out + run.err;
    ReadBack result;
    const ::testing::AssertionResult ended = engine_testing::judged(run, {0}, engine_testing::Prints::Always);
    result.ok = static_cast<bool>(ended);
    if (!result.ok)
        result.failure = ended.message();
    for (size_t at = 0; at < output.size();) {
        const size_t end = output.find('\n', at);
        result.lines.push_back(output.substr(at, end - at));
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return result;
}

inline ReadBack ReadWithScript(const std::string& path)
{
    return RunScript({"read", path});
}

// What the fixture script's reader makes of each closed pack of `paths`, in
// one run: "sound", or the violation it finds first. A run that does not end
// well throws, saying how it ended.
inline std::vector<std::string> VerdictsOfScript(const std::vector<std::string>& paths)
{
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    ReadBack read = RunScript(arguments);
    if (!read.ok)
        throw std::runtime_error("pack checker failed: " + read.failure);
    return std::move(read.lines);
}

// Writes `value` (struct format `format`, "I" or "h") at `offset` of record
// `record` of pack file `nn` of the closed pack at `path`, through the script.
// `nn` -1 is the main file. A format such as "40s" takes `text`.
inline void PatchWithScript(const std::string& path, int nn, int record, int offset, const char* format,
                            int64_t value, const std::string& text = {})
{
    RunFixtureScriptOrThrow({"patch", path, nn < 0 ? std::string("main") : std::to_string(nn), std::to_string(record),
                             std::to_string(offset), format, text.empty() ? std::to_string(value) : text},
                            "patch");
}

// A pack a test opened, closed on every way out of the test: a failed
// assertion or a fixture script that throws leaves no pack open behind.
struct PackCloser {
    void operator()(ZandorPack* pack) const { ZandorPackClose(pack); }
};
using PackHandle = std::unique_ptr<ZandorPack, PackCloser>;

// A pack made in a scratch folder, open while the object lives.
class ScratchPack {
public:
    ScratchPack() : path(PackPath(dir.path())), pack(ZandorPackCreate(path.c_str(), 1))
    {
        if (!pack)
            throw std::runtime_error("cannot create " + path);
    }
    ~ScratchPack() { ZandorPackClose(pack); }
    ScratchPack(const ScratchPack&) = delete;
    ScratchPack& operator=(const ScratchPack&) = delete;

    void Close()
    {
        ZandorPackClose(pack);
        pack = nullptr;
    }
    void Reopen()
    {
        Close();
        pack = ZandorPackOpen(path.c_str(), 0);
        if (!pack)
            throw std::runtime_error("cannot open " + path);
    }
    // Records in pack file $NN, as its length gives them.
    int RecordCount(int nn, int size) const
    {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "$%02d", nn);
        return static_cast<int>((std::filesystem::file_size(PackFile(dir.path(), suffix)) - 16) / size);
    }

    ScratchDir dir;
    std::string path;
    ZandorPack* pack;
};

// A caller's description block: `name` and its zero, then bytes that are
// not zero, so that a copy cut at the name's end shows.
template <std::size_t N>
std::array<unsigned char, N> Block(std::string_view name)
{
    std::array<unsigned char, N> block;
    for (std::size_t i = 0; i < N; ++i)
        block[i] = static_cast<unsigned char>(0x80 + i % 97);
    std::memcpy(block.data(), name.data(), name.size());
    block[name.size()] = 0;
    return block;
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

// Tears the n-th write from now, once: half of it lands.
class TornWrite final : public zandor::WriteSeam {
public:
    explicit TornWrite(uint64_t n) : n(n) {}
    // A cut or a deletion (no bytes) cannot be torn.
    int Allow(uint64_t, int length) override
    {
        if (++seen != n || length == 0)
            return length;
        tore = true;
        return length / 2;
    }
    void Torn(uint64_t) override {}
    void After(uint64_t) override {}
    bool Reached() const { return seen >= n; }
    bool Tore() const { return tore; }

private:
    uint64_t n;
    uint64_t seen = 0;
    bool tore = false;
};

} // namespace zandor_testing
