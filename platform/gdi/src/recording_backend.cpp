#include "gdi/recording.h"

#include "win/muldiv.h"

namespace gdi {
namespace {

class RecordingBackend final : public DcBackend {
public:
    RecordingBackend(CallLog& log, const RecordingOptions& options, bool memory = false)
        : log_(log), options_(options), memory_(memory)
    {
    }

    int32_t deviceCaps(int index) const override
    {
        switch (index) {
        case LOGPIXELSX: return options_.dpiX;
        case LOGPIXELSY: return options_.dpiY;
        case HORZRES: return options_.width;
        case VERTRES: return options_.height;
        case BITSPIXEL: return 24;
        case PLANES: return 1;
        case RASTERCAPS: return RC_DI_BITMAP | RC_STRETCHDIB;
        default: return 0;
        }
    }

    bool startDoc(std::string_view) override { return true; }
    bool startPage() override { return !options_.refuseStartPage; }
    bool endPage() override { return !options_.refuseEndPage; }
    bool endDoc() override { return true; }
    void abortDoc() override {}

    FontMetrics fontMetrics(const GdiFont& font) override
    {
        const int32_t em = emHeight(font.logFont);
        return {em - em / 5, em / 5};
    }

    int32_t textWidth(const GdiFont& font, std::string_view text, int32_t charExtra) override
    {
        const int32_t advance = font.logFont.lfWidth > 0 ? font.logFont.lfWidth : (emHeight(font.logFont) + 1) / 2;
        return static_cast<int32_t>(text.size()) * (advance + charExtra);
    }

    void fillRect(const RECT&, COLORREF, int) override {}
    void drawLine(POINT, POINT, const LOGPEN&, int) override {}
    void drawText(POINT, std::string_view, const GdiFont&, int32_t, const RECT*) override {}
    void drawDib(const DibView&, const RECT&, const RECT&, bool, bool, int) override {}

    // A memory context logs into the same log, its calls marked.
    std::unique_ptr<DcBackend> memoryBackend() const override
    {
        return std::make_unique<RecordingBackend>(log_, options_, true);
    }

    bool wantsCalls() const override { return true; }
    void call(DcCall&& call) override
    {
        if (!options_.logQueries && isQuery(call.op))
            return;
        if (memory_)
            call.op = "mem." + call.op;
        log_.add(std::move(call));
    }

private:
    static bool isQuery(const std::string& op)
    {
        return op == "GetDeviceCaps" || op == "GetTextCharacterExtra" || op == "GetViewportOrg";
    }

    int32_t emHeight(const LOGFONTA& font) const
    {
        if (font.lfHeight < 0)
            return -font.lfHeight;
        if (font.lfHeight > 0)
            return font.lfHeight;
        return MulDiv(12, options_.dpiY, 72);
    }

    CallLog& log_;
    RecordingOptions options_;
    bool memory_ = false;
};

} // namespace

std::vector<std::string> CallLog::lines() const
{
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const DcCall& call : calls_)
        out.push_back(call.line());
    return out;
}

std::vector<std::string> CallLog::lines(std::string_view op) const
{
    std::vector<std::string> out;
    for (const DcCall& call : calls_)
        if (call.op == op)
            out.push_back(call.line());
    return out;
}

std::unique_ptr<CDC> CreateRecordingDC(CallLog& log, const RecordingOptions& options)
{
    try {
        return std::make_unique<CDC>(std::make_unique<RecordingBackend>(log, options));
    } catch (...) {
        return nullptr;
    }
}

} // namespace gdi
