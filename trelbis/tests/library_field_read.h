#pragma once
// A field read as a client of libtrelbis.so reads it, over a synthetic page:
// the documented order of calls, the exported functions and the public
// headers alone.

#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include <barpages/bar_pages.h>
#include <telvar/telvar.h>
#include <trelbis/recog.h>

namespace library_testing {

inline barpages::Page MakePage(const barpages::PageSpec& spec)
{
    std::optional<barpages::Page> page = barpages::Page::Make(spec);
    if (!page)
        throw std::runtime_error("no page");
    return std::move(*page);
}

struct Outcome {
    int returned = -1;
    int16_t error = 0;
    int32_t skew = 0; // the field's after the call
    tagBarResult result{};
};

// The caller's order: the page, the line extractor over it, then the field
// on a zone 5 mm wider than the symbol; imagePath names the page's file,
// which the outside recognizer reads.
inline Outcome ReadField(const barpages::Page& page, const char* name, int32_t skew, const char* imagePath = nullptr)
{
    tagBarPage record{};
    record.dpi = int16_t(page.Dpi());
    EXPECT_EQ(BAR_PageStart(&record), 1);
    tagImageAccess access = page.Access();
    EXPECT_EQ(TelvarPageStart(&access), 1);
    int bars = 0, lying = 0;
    EXPECT_EQ(TelvarExtractLines(page.Dpi() * 70 / 300, page.Dpi() * 50 / 300, &bars, &lying), 1);

    tagBarField field{};
    std::strcpy(field.name, name);
    const tagRect16 box = page.truth().box;
    const int margin = page.Dpi() * 5 / 25;
    field.zone = {int16_t(box.left - margin), int16_t(box.top - margin), int16_t(box.right + margin),
                  int16_t(box.bottom + margin)};
    field.skew = skew;
    field.greyImage = page.Grey();
    field.bwImage = page.BlackWhite();
    field.imagePath = imagePath;
    Outcome outcome;
    outcome.returned = BAR_RecogField(&access, &field, &outcome.result);
    outcome.error = BAR_GetErrorCode();
    outcome.skew = field.skew;
    TelvarPageFinish();
    BAR_PageFinish();
    return outcome;
}

} // namespace library_testing
