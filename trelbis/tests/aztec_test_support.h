#pragma once
// What the Aztec tests share: a context on a chosen encoder, the console
// lines of a test, and reading the bitmaps that come back.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <engine_testing/aztec_reader.h>
#include <engine_testing/scoped_env.h>
#include <trelbis/bar_prn.h>
#include <win/dib_stride.h>
#include <win/global_memory.h>
#include <win/types.h>

namespace aztec_testing {

// The console lines written while it lives (and nothing on stderr).
class ConsoleLines {
public:
    ConsoleLines() { basloSetConsoleHandler(&Keep, this, BASLO_CONSOLE_HANDLER_ONLY); }
    ~ConsoleLines() { basloSetConsoleHandler(nullptr, nullptr, 0); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }

private:
    static void Keep(const char* line, void* self) { static_cast<ConsoleLines*>(self)->lines_.push_back(line); }
    std::vector<std::string> lines_;
};

using engine_testing::ScopedEnv;

// Opens context and puts text in its buffer, ready to build Aztec.
inline void OpenWith(tagBarPrnAztec& context, const std::string& text)
{
    ASSERT_TRUE(BAR_PRN_OpenAztec(&context));
    ASSERT_LT(text.size(), static_cast<size_t>(BAR_AZTEC_TEXT_SIZE));
    std::memcpy(context.params.text, text.c_str(), text.size() + 1);
    context.format = BAR_FORMAT_AZTEC;
}

// An encoder's symbol, copied out of its block.
struct Symbol {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bits;

    explicit Symbol(const tagAztecBitmap& bitmap)
        : width(bitmap.width), height(bitmap.height),
          bits(bitmap.bits, bitmap.bits + static_cast<size_t>(AztecRowBytes(bitmap.width)) * bitmap.height)
    {
    }
    bool dark(int x, int y) const { return bits[y * AztecRowBytes(width) + (x >> 3)] & (0x80u >> (x & 7)); }

    // A compact symbol's orientation mark, dark, stands where a full-range
    // symbol's bull's-eye has a light ring.
    bool fullRange() const
    {
        const int centre = width / 2;
        return width >= 19 && !dark(centre - 5, centre - 5);
    }
};

// The builder's symbol of the text with exactly `layers` full-range layers,
// or nothing when it builds none; the caller has chosen the folder of the
// encoder.
inline std::optional<Symbol> BuildSymbol(const std::string& text, int32_t layers)
{
    tagBarPrnAztec context;
    OpenWith(context, text);
    context.params.layers = layers;
    tagAztecBitmap bitmap{};
    std::optional<Symbol> symbol;
    if (BAR_PRN_BuildAztec(&context, &bitmap))
        symbol.emplace(bitmap);
    BAR_PRN_CloseAztec(&context);
    return symbol;
}

// A one-bit bitmap read back through its own header.
struct Dib {
    BITMAPINFOHEADER header{};
    RGBQUAD palette[2]{};
    const unsigned char* bits = nullptr;

    explicit Dib(const DibInfo* dib)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(dib);
        std::memcpy(&header, bytes, sizeof header);
        std::memcpy(palette, bytes + sizeof header, sizeof palette);
        bits = bytes + sizeof header + sizeof palette;
    }
    size_t lineBytes() const { return DibStride(static_cast<uint64_t>(header.biWidth), 1); }
    // Row y counted from the top of the picture; the lines are stored bottom-up.
    bool white(int x, int y) const
    {
        const unsigned char* line = bits + (header.biHeight - 1 - y) * lineBytes();
        return line[x >> 3] & (0x80u >> (x & 7));
    }
    std::optional<std::string> read() const
    {
        return engine_testing::ReadAztec(engine_testing::DrawModules(
            header.biWidth, header.biHeight, [this](int x, int y) { return !white(x, y); }));
    }
};

inline void Release(DibInfo* dib)
{
    HGLOBAL block = GlobalHandle(dib);
    ASSERT_NE(block, nullptr);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

} // namespace aztec_testing
