#include "fit_field_text.h"

#include "fit_score.h"

#include <win/muldiv.h>

#include <algorithm>
#include <array>

namespace sevrin {

namespace {

struct Candidate {
    int32_t height;
    int32_t spacing;
    int32_t score;
};

// The candidate table has a fixed size so that the search allocates nothing.
constexpr std::size_t kMaxCandidates = 512;

// The shallowest height the search may hand back.
int32_t LegibleCap(int32_t fieldHeight, int32_t dpiY)
{
    const int32_t legible = -std::max(2, MulDiv(kSmallestLegiblePoints, dpiY, 72));
    return std::max(fieldHeight, legible);
}

// Selects a new font of the given height and deletes the one the search
// selected before it; `original` is what the context held at entry.
void SelectHeight(CDC& dc, LOGFONTA font, int32_t height, HFONT& selected, HFONT& original)
{
    font.lfHeight = height;
    HFONT next = CreateFontIndirect(&font);
    HFONT previous = dc.SelectObject(next);
    if (selected == nullptr)
        original = previous;
    else
        DeleteObject(selected);
    selected = next;
}

} // namespace

bool TextFits(CDC& dc, std::string_view text, const RECT& field, UINT format)
{
    RECT measured = field;
    dc.DrawText(text.data(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
    return measured.right <= field.right && measured.bottom <= field.bottom;
}

int32_t FitFieldText(CDC& dc, const LOGFONTA& font, std::string_view text, const RECT& field, UINT format,
                     const FittingParams& params)
{
    const int32_t dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    const FitLimits limits = DeviceFitLimits(params, dpiY);
    const int32_t h0 = font.lfHeight;
    const int32_t e0 = dc.GetTextCharacterExtra();

    std::array<Candidate, kMaxCandidates> candidates;
    std::size_t count = 0;
    HFONT selected = nullptr;
    HFONT original = nullptr;
    const auto finish = [&](int32_t height) {
        if (selected != nullptr) {
            dc.SelectObject(original);
            DeleteObject(selected);
        }
        return height;
    };

    // Never further than one step below the field's font, nor below the smallest height.
    int64_t limit = std::min<int64_t>(limits.smallestHeight, int64_t{h0} + limits.heightStep);
    int32_t h = h0;
    bool outOfHeights = false;
    while (h <= limit) {
        int32_t e = h == h0 ? e0 : 0;
        SelectHeight(dc, font, h, selected, original);
        for (;;) {
            if (TextFits(dc, text, field, format)) {
                if (h == h0 && e == e0)
                    return finish(h0);
                if (count < kMaxCandidates)
                    candidates[count++] = {h, e, FitScore(h - h0, limits.heightStep, e, limits.smallestSpacing)};
            }
            if (e <= limits.smallestSpacing)
                break;
            dc.SetTextCharacterExtra(--e);
        }
        ++h;
        dc.SetTextCharacterExtra(0);
        if (h >= 0) {
            outOfHeights = true;
            break;
        }
        if (h < limit && limits.repeatStep)
            limit = std::min<int64_t>(limit + limits.heightStep, limits.smallestHeight);
    }

    const int32_t cap = LegibleCap(h0, dpiY);
    if (count == 0) {
        // Nothing fitted: one past the limit, or, out of heights, the cap.
        return finish(outOfHeights ? cap : std::min(h, cap));
    }
    const Candidate* best = &candidates[0];
    for (std::size_t i = 1; i < count; ++i)
        if (candidates[i].score < best->score)
            best = &candidates[i];
    if (best->height > cap)
        return finish(cap);
    dc.SetTextCharacterExtra(best->spacing);
    return finish(best->height);
}

} // namespace sevrin
