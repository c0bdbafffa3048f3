#pragma once
// A device context that paints nothing and logs every call made on it, for
// unit tests of the libraries that draw:
//
//     gdi::CallLog log;
//     auto dc = gdi::CreateRecordingDC(log);
//     Sevrin_PrintForm(dc.get(), type, flags);
//     EXPECT_THAT(log.lines("FillRect"), ElementsAre("FillRect 10 10 20 20 #000000 -> 1"));
//
// Text is measured by a fixed rule so expected results can be worked out by
// hand: a font's character height em is -lfHeight, or lfHeight when positive
// (no internal leading), or 12 points at LOGPIXELSY when 0; its cell is em
// high (ascent em - em/5, descent em/5); every character is lfWidth wide, or
// (em + 1) / 2 when lfWidth is 0, plus the character extra spacing.

#include "gdi/cdc.h"
#include "gdi/dc_call.h"
#include "gdi_export.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

class GDI_EXPORT CallLog {
public:
    void add(DcCall call) { calls_.push_back(std::move(call)); }
    void clear() { calls_.clear(); }

    const std::vector<DcCall>& calls() const { return calls_; }
    std::vector<std::string> lines() const;
    // The lines of the calls of one name only.
    std::vector<std::string> lines(std::string_view op) const;

private:
    std::vector<DcCall> calls_;
};

struct RecordingOptions {
    int32_t dpiX = 300;
    int32_t dpiY = 300;
    int32_t width = 2480;   // HORZRES: A4 at 300 dpi
    int32_t height = 3508;  // VERTRES
    // GetDeviceCaps, GetTextCharacterExtra and GetViewportOrg change nothing;
    // false leaves them out of the log.
    bool logQueries = true;
    // A device that refuses pages, so callers can be tested on how they
    // report it; the calls fail and are logged with their failure.
    bool refuseStartPage = false;
    bool refuseEndPage = false;
};

// The log must outlive the context.
GDI_EXPORT std::unique_ptr<CDC> CreateRecordingDC(CallLog& log, const RecordingOptions& options = {});

} // namespace gdi
