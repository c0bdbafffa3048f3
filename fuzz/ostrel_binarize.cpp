// libFuzzer entry: the binarization exports and the extended-call frame's
// named parameters, on a bitmap block from a caller. Layout, little-endian:
//   method, p1, p2 (int32 each); p3 (int8: window sizes stay small, so a run
//   stays quick); flags (bit 0 the flag, bit 1 per channel, bit 2 wide
//   window); zone (four int32); n, then n bytes of parameter texts, name and
//   value in turn, each ended by a zero byte; the rest is the block.

#include <ostrel/ostrel.h>
#include <win/global_memory.h>

#include "core/flow_control.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Input {
    int32_t method, p1, p2, p3;
    bool flag, perChannel, wide;
    tagRect32 zone;
    std::vector<std::string> names, values;
};

int32_t Int32At(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

constexpr std::size_t kFixed = 12 + 1 + 1 + 16 + 1;

// The texts of `bytes`: name, value, name, ...; an unended last one is dropped.
void SplitTexts(const uint8_t* bytes, std::size_t n, Input& in)
{
    std::vector<std::string> texts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == 0) {
            texts.emplace_back(reinterpret_cast<const char*>(bytes + start), i - start);
            start = i + 1;
        }
    }
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        in.names.push_back(texts[i]);
        in.values.push_back(texts[i + 1]);
    }
}

void Parameters(const Input& in, std::vector<const char*>& names, std::vector<const char*>& values)
{
    for (std::size_t i = 0; i < in.names.size(); ++i) {
        names.push_back(in.names[i].c_str());
        values.push_back(in.values[i].c_str());
    }
    CDibFlowControl frame;
    frame.SetParameters(static_cast<int>(names.size()), names.data(), values.data());
    for (const char* name : names)
        frame.GetParameter(name);
}

void Binarize(DibInfo* dib, const Input& in, const std::vector<const char*>& names,
              const std::vector<const char*>& values)
{
    tagRect32 zone = in.zone;
    DibInfo* made[] = {
        DibBinarizeSimple(dib, in.p1, in.flag, &zone),
        DibBinarizeOtsu(dib, in.p1, in.p2, in.p3, in.flag, &zone),
        DibBinarizeOtsuR(dib, in.p1, in.p2, in.p3, in.flag, &zone),
        DibBinarizeNiblack(dib, in.p1, in.p2, in.p3, in.perChannel, in.wide, in.flag, &zone),
        DibBinarizeStat(dib, in.p1, in.p2, in.p3, in.wide, in.flag, &zone),
        DibBinarizeNiGlob(dib, in.p1, in.p2, in.p3, in.wide, in.flag, &zone),
        DibBinarizeCommon(dib, in.method, in.p1, in.p2, in.p3, in.flag, &zone),
    };
    for (DibInfo*& bw : made)
        DibFree(bw);
    int levels[2] = {0, 0};
    DibGetOtsuLevels(levels, dib, in.p1, &zone);
    DibInfo* result = nullptr;
    DibBinarizeEx(result, dib, in.method, in.p1, in.p2, in.p3, in.flag, static_cast<int>(names.size()),
                  names.data(), values.data(), &zone);
    DibFree(result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < kFixed || size > (1u << 16))
        return 0;
    Input in;
    in.method = Int32At(data);
    in.p1 = Int32At(data + 4);
    in.p2 = Int32At(data + 8);
    in.p3 = static_cast<int8_t>(data[12]);
    in.flag = data[13] & 1;
    in.perChannel = data[13] & 2;
    in.wide = data[13] & 4;
    std::memcpy(&in.zone, data + 14, sizeof in.zone);
    const std::size_t textBytes = data[30];
    if (size < kFixed + textBytes)
        return 0;
    SplitTexts(data + kFixed, textBytes, in);
    std::vector<const char*> names, values;
    Parameters(in, names, values);

    const std::size_t bytes = size - kFixed - textBytes;
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* dib = static_cast<DibInfo*>(GlobalLock(block));
    if (!dib) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(dib, data + kFixed + textBytes, bytes);
    Binarize(dib, in, names, values);
    if (!DibFree(dib))
        GlobalFree(block);
    return 0;
}
