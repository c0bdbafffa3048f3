// The line extractor's page: reading the lines through the page reader,
// the runs of dark pixels, and the three kinds of fragments.

#include <telvar/telvar.h>

#include "components.h"
#include "runs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using telvar::Run;

using telvar::kMinFill;
constexpr int kKinds = 3;

struct Page {
    const tagImageAccess* reader = nullptr;
    std::vector<tagTelvarFragment> kinds[kKinds];
    std::vector<double> lengths[2];   // axis lengths of kinds 0 and 1
};

Page gPage;

// The dark runs of the page, row by row, in page coordinates.
bool ReadRuns(const tagImageAccess& reader, std::vector<Run>& runs)
{
    tagBarImageInfo info{};
    if (!reader.open || !reader.open(&info))
        return false;
    const uint32_t needBits = uint32_t{info.wBitShift} + info.wLineWidth;
    bool ok = info.wLineBytes > 0 && needBits <= uint32_t{info.wLineBytes} * 8;
    std::vector<uint8_t> line(info.wLineBytes);
    const bool invert = info.bInvert != 0;
    telvar::DarkRunReader runReader;
    for (int32_t y = 0; ok && y < info.wImageHeight; ++y) {
        const int16_t got = reader.get ? reader.get(line.data(), y, 1)
                                       : reader.read(line.data(), info.wLineBytes);
        if (got != (reader.get ? 1 : info.wLineBytes)) {
            ok = false;
            break;
        }
        runReader.Read(line.data(), line.size(), info.wBitShift, info.wLineWidth, invert, [&](int32_t x0, int32_t x1) {
            runs.push_back({y + info.wOriginY, x0 + info.wOriginX, x1 + info.wOriginX});
        });
    }
    if (reader.close)
        reader.close();
    return ok;
}

void Clear()
{
    for (auto& kind : gPage.kinds)
        kind.clear();
    for (auto& lengths : gPage.lengths)
        lengths.clear();
}

int Median(std::vector<int> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

int Upload(void* entries, int32_t& count, int kind, int minLength)
{
    if (!entries || count <= 0) {
        count = 0;
        return 0;
    }
    const auto& fragments = gPage.kinds[kind];
    int32_t filled = 0;
    auto* out = static_cast<uint8_t*>(entries);
    for (size_t i = 0; i < fragments.size() && filled < count; ++i) {
        if (gPage.lengths[kind][i] < minLength)
            continue;
        std::memcpy(out + static_cast<size_t>(filled) * kTelvarUploadEntry, &fragments[i], sizeof fragments[i]);
        ++filled;
    }
    count = filled;
    return filled;
}

} // namespace

extern "C" {

int TelvarPageStart(const tagImageAccess* reader)
{
    Clear();
    gPage.reader = nullptr;
    if (!reader || !reader->open || !reader->read)
        return 0;
    gPage.reader = reader;
    return 1;
}

int TelvarExtractLines(int minLength0, int minLength1, int* count0, int* count1)
{
    Clear();
    if (count0)
        *count0 = 0;
    if (count1)
        *count1 = 0;
    std::vector<Run> runs;
    if (!gPage.reader || !ReadRuns(*gPage.reader, runs))
        return 0;
    const telvar::Components comps = telvar::LabelRuns(runs);
    for (int32_t c = 0; c < comps.Count(); ++c) {
        const telvar::Fit fit = telvar::FitComponent(runs, comps, c, false);
        gPage.kinds[2].push_back(fit.record);
        if (fit.fill < kMinFill)
            continue;
        if (fit.upright && fit.length >= minLength0) {
            gPage.kinds[0].push_back(fit.record);
            gPage.lengths[0].push_back(fit.length);
        } else if (!fit.upright) {
            const telvar::Fit lying = telvar::FitComponent(runs, comps, c, true);
            if (lying.length >= minLength1) {
                gPage.kinds[1].push_back(lying.record);
                gPage.lengths[1].push_back(lying.length);
            }
        }
    }
    if (count0)
        *count0 = static_cast<int>(gPage.kinds[0].size());
    if (count1)
        *count1 = static_cast<int>(gPage.kinds[1].size());
    return 1;
}

tagTelvarFragment* TelvarGetFragments(int kind)
{
    if (kind < 0 || kind >= kKinds || gPage.kinds[kind].empty())
        return nullptr;
    return gPage.kinds[kind].data();
}

int TelvarGetFragCount(int kind)
{
    return kind < 0 || kind >= kKinds ? 0 : static_cast<int>(gPage.kinds[kind].size());
}

int TelvarUpload(void* record, int minLength0, int minLength1)
{
    if (!record)
        return 0;
    auto* upload = static_cast<tagTelvarUpload*>(record);
    Upload(upload->lines0, upload->count0, 0, minLength0);
    Upload(upload->lines1, upload->count1, 1, minLength1);
    std::vector<int> skews;
    for (size_t i = 0; i < gPage.kinds[0].size(); ++i)
        if (gPage.lengths[0][i] >= minLength0)
            skews.push_back(static_cast<int>(std::lround(gPage.kinds[0][i].slope * 1000)));
    if (skews.empty()) {
        upload->skew = 0;
        return 0;
    }
    upload->skew = Median(std::move(skews));
    return 1;
}

void TelvarPageFinish(void)
{
    Clear();
    gPage.reader = nullptr;
}

}
