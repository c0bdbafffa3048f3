#pragma once
// Helpers of the form model's tests: fixtures from the independent Python
// writer, a form file taken apart into its header and blocks, and a console
// recorder.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>

namespace korvat_testing {

using Bytes = std::vector<unsigned char>;

// Runs tests/form_fixture.py: `form` is "empty" or "rich", `order` is
// "native", "swapped" or "junk-slots". Returns the path written.
inline std::string WriteFixture(const engine_testing::ScratchDir& dir, const std::string& form,
                                const std::string& order)
{
    const std::string path = dir.file(form + "-" + order + ".korvat");
    const ::testing::AssertionResult made =
        engine_testing::wrote(engine_testing::runPython({KORVAT_FIXTURE_SCRIPT, form, order, path}), {path});
    if (!made)
        throw std::runtime_error("fixture writer failed for " + path + ": " + made.message());
    return path;
}

// Block numbers of the form file, after the header.
enum Block {
    kDbFields, kLines, kLabels, kTexts, kMarks, kPicts, kLinks, kBlocks, kRpls, kFonts,
    kStrEntries, kStrTexts, kHandles, kTransMasks, kBaseMasks, kBlockCount
};

inline constexpr std::size_t kHeaderSize = 3895;

// A native-order form file as its header and its fifteen blocks' bytes.
struct FormBytes {
    Bytes header;
    std::vector<Bytes> blocks;

    // A file cut short is refused, not read past its end.
    static FormBytes Parse(const Bytes& file)
    {
        if (file.size() < kHeaderSize)
            throw std::runtime_error("a form file of " + std::to_string(file.size()) + " bytes has no whole header");
        FormBytes form;
        form.header.assign(file.begin(), file.begin() + kHeaderSize);
        std::size_t at = kHeaderSize;
        for (int i = 0; i < kBlockCount; ++i) {
            uint32_t count = 0;
            if (file.size() - at >= 4)
                std::memcpy(&count, file.data() + at, 4);
            if (file.size() - at < 4 || file.size() - at - 4 < count)
                throw std::runtime_error("block " + std::to_string(i) + " runs past the end of the file");
            form.blocks.emplace_back(file.begin() + at + 4, file.begin() + at + 4 + count);
            at += 4 + count;
        }
        if (at != file.size())
            throw std::runtime_error("trailing bytes after the blocks");
        return form;
    }

    Bytes Serialize() const
    {
        Bytes file = header;
        for (const Bytes& block : blocks) {
            const uint32_t count = static_cast<uint32_t>(block.size());
            const auto* c = reinterpret_cast<const unsigned char*>(&count);
            file.insert(file.end(), c, c + 4);
            file.insert(file.end(), block.begin(), block.end());
        }
        return file;
    }

    // Offset of block i's count word in the serialized file.
    std::size_t CountWordAt(int i) const
    {
        std::size_t at = kHeaderSize;
        for (int b = 0; b < i; ++b)
            at += 4 + blocks[b].size();
        return at;
    }
};

template <typename T>
void Put(Bytes& bytes, std::size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Collects console lines while alive; nothing reaches stderr meanwhile.
class ConsoleRecorder {
public:
    ConsoleRecorder() { basloSetConsoleHandler(&Record, this, BASLO_CONSOLE_HANDLER_ONLY); }
    ~ConsoleRecorder() { basloSetConsoleHandler(nullptr, nullptr, 0); }
    ConsoleRecorder(const ConsoleRecorder&) = delete;
    ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    int count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : lines_)
            n += l == line;
        return n;
    }

private:
    static void Record(const char* line, void* self) { static_cast<ConsoleRecorder*>(self)->lines_.push_back(line); }
    std::vector<std::string> lines_;
};

} // namespace korvat_testing
