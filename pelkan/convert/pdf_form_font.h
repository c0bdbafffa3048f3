#pragma once
// The form fonts as the widgets and labels see them: the key under which
// the page's fonts were made, the size in points, and a font at an em of
// 1000 units for measuring texts in thousandths of the font size.

#include <fonts/font_services.h>
#include <korvat/korvat.h>
#include <win/types.h>

#include <cstdint>
#include <string>

class CPdfConvContext;

struct AFormFont {
    LOGFONTA logFont{}; // all zero when the form gives no font
    std::string key;    // face and style suffix; the default face when the font has none
};

// Font record `number` of the form (1-based). A number of 0 or below, or
// one the form lacks, gives no face and a height of 0.
AFormFont ReadFormFont(KorvatHandle form, int32_t number);

// The resource name and object number made for `key`, else for the default
// face; false, with both left as they were, when neither was made.
bool LookUpPageFont(const CPdfConvContext& context, const std::string& key, std::string& name, int32_t& number);

// A font created at a height of -1000 and selected into the display context
// for as long as it lives. A font without a face is measured in the default
// face, the one its widget names. ok() is false when the context is null or
// no face could be opened; then nothing is selected.
class AMeasuringFont {
public:
    AMeasuringFont(fonts::HDC dc, const LOGFONTA& logFont);
    AMeasuringFont(const AMeasuringFont&) = delete;
    AMeasuringFont& operator=(const AMeasuringFont&) = delete;
    ~AMeasuringFont();

    bool ok() const { return selected_; }
    // Outline metrics of the selected font, thousandths of the em.
    const fonts::OUTLINETEXTMETRICA& Metrics() const { return metrics_; }
    // Advance width of the text, thousandths of the em.
    int32_t TextWidth(const std::string& text) const;

private:
    fonts::HDC dc_;
    fonts::HFONT font_ = nullptr;
    fonts::HFONT previous_ = nullptr;
    bool selected_ = false;
    fonts::OUTLINETEXTMETRICA metrics_{};
};
