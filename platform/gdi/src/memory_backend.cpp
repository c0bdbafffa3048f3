// The backend of memory contexts: the capabilities of the device they were
// made compatible with, and no painting of their own.

#include "gdi/backend.h"

#include <array>

namespace gdi {
namespace {

constexpr std::array kCapabilities{HORZRES, VERTRES, BITSPIXEL, PLANES, RASTERCAPS, LOGPIXELSX, LOGPIXELSY, SIZEPALETTE};

class MemoryBackend final : public DcBackend {
public:
    explicit MemoryBackend(const DcBackend& device)
    {
        for (size_t i = 0; i < kCapabilities.size(); ++i)
            caps_[i] = device.deviceCaps(kCapabilities[i]);
    }

    int32_t deviceCaps(int index) const override
    {
        for (size_t i = 0; i < kCapabilities.size(); ++i)
            if (kCapabilities[i] == index)
                return caps_[i];
        return 0;
    }

    // A memory context has no documents or pages and shows no text.
    bool startDoc(std::string_view) override { return false; }
    bool startPage() override { return false; }
    bool endPage() override { return false; }
    bool endDoc() override { return false; }
    void abortDoc() override {}
    FontMetrics fontMetrics(const GdiFont&) override { return {}; }
    int32_t textWidth(const GdiFont&, std::string_view, int32_t) override { return 0; }
    void fillRect(const RECT&, COLORREF, int) override {}
    void drawLine(POINT, POINT, const LOGPEN&, int) override {}
    void drawText(POINT, std::string_view, const GdiFont&, int32_t, const RECT*) override {}
    void drawDib(const DibView&, const RECT&, const RECT&, bool, bool, int) override {}

private:
    std::array<int32_t, kCapabilities.size()> caps_{};
};

} // namespace

std::unique_ptr<DcBackend> DcBackend::memoryBackend() const
{
    return std::make_unique<MemoryBackend>(*this);
}

} // namespace gdi
