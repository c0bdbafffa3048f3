#pragma once
// Small pieces every page writer shares: the page's coordinates and colours,
// and the form's fixed-width texts.

#include <korvat/atom_records.h>
#include <korvat/korvat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace hessar {

// Form pixels to whole points at the form's horizontal resolution, for both
// axes (a resolution of 0 counts as 300).
class PointScale {
public:
    explicit PointScale(unsigned xDpi) : scale_(72.0 / (xDpi ? xDpi : 300)) {}
    double scale() const { return scale_; }
    int operator()(int pixels) const { return static_cast<int>(pixels * scale_); }

private:
    double scale_;
};

// A colour 0x00BBGGRR as six lowercase hex digits rrggbb; the darker variant
// lowers each high digit above 2 by one.
std::string ColorText(uint32_t color);
std::string DarkerColorText(uint32_t color);

// A fixed-width text field of a record, which need not hold a terminator.
std::string FixedText(const char* field, std::size_t size);

// An atom's ID as the page names the field: within its 16 characters, with
// trailing blanks dropped.
std::string AtomId(const tagKorvatAtom& atom);

// Bits of a field's property word.
inline constexpr uint32_t kFieldInline = 0x1, kFieldInvisible = 0x8;

// A multi-line value as a text area's content, its line breaks as line
// feeds (korvat::ShownValue), which the page's line ends turn into CR LF and
// a browser reads as one break each. A parser drops a line feed right after
// the start tag, so a value that begins with a break gets one more.
std::string AreaContent(const std::string& shown);

// An atom that is shown: not deleted, and for text fields and marks not
// marked invisible.
bool IsVisible(const tagKorvatAtom& atom);

// The page ID, then "." and the sub ID when there is one.
std::string PageText(const tagKorvatInfo& info);

// A pooled string of the form, "" for none.
std::string FormString(KorvatHandle form, uint32_t handle);

// The engine home with a trailing '/', "" when there is none.
std::string HomeDirectory();

} // namespace hessar
