#include "build_form.h"

#include <common/cp1251.h>
#include <korvat/korvat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace formgen {
namespace {

using formlayout::Atom;
using formlayout::AtomKind;
using formlayout::Layout;

// Closes the form however the build ends.
class OpenForm {
public:
    OpenForm() : handle_(KorvatNew()) {}
    ~OpenForm() { KorvatClose(&handle_); }
    OpenForm(const OpenForm&) = delete;
    OpenForm& operator=(const OpenForm&) = delete;

    KorvatHandle handle() const { return handle_; }

private:
    KorvatHandle handle_;
};

// The reason the form library gives for its last failure.
std::string libraryError()
{
    const int16_t code = KorvatGetError();
    const char* text = KorvatGetErrorMessage(code);
    return "form library error " + std::to_string(code) + (text != nullptr ? std::string(": ") + text : "");
}

// A fixed character field: the text, then zeros to the end. The reader has
// bounded every text to its field; a longer one here is a fault of ours.
bool putFixed(char* field, std::size_t size, std::string_view text)
{
    if (text.size() > size)
        return false;
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
    return true;
}

template <std::size_t N>
bool putFixed(char (&field)[N], std::string_view text)
{
    return putFixed(field, N, text);
}

// Form files store Windows-1251; every layout text is known to have that
// form, so a failure here is refused rather than stored with replacements.
bool toCp1251(std::string_view utf8, std::string& out)
{
    common::Cp1251Text converted = common::utf8ToCp1251(utf8);
    if (!converted.ok())
        return false;
    out = std::move(converted.bytes);
    return true;
}

// The printing library paints an atom's rectangle as a Windows rectangle,
// right and bottom edges excluded, and the layouts are measured against
// what it paints: their edges go into the file unchanged.
tagRect16 toRect16(const formlayout::PixelRect& px)
{
    return {static_cast<int16_t>(px.left), static_cast<int16_t>(px.top), static_cast<int16_t>(px.right),
            static_cast<int16_t>(px.bottom)};
}

std::string where(const Atom& atom)
{
    return atom.place.file + ":" + std::to_string(atom.place.line) + ": atom " + atom.id + ": ";
}

BuildResult failed(std::string message)
{
    return {false, std::move(message)};
}

BuildResult setHeader(KorvatHandle form, const Layout& layout)
{
    tagKorvatInfo info;
    if (KorvatGetInfo(form, &info) == nullptr)
        return failed("cannot read the new form's header: " + libraryError());
    std::string caption;
    if (!toCp1251(layout.caption, caption) || !putFixed(info.caption, sizeof info.caption - 1, caption))
        return failed("the caption has no Windows-1251 form of at most 127 bytes");
    if (!putFixed(info.form.id, layout.formId) || !putFixed(info.pageId, layout.pageId))
        return failed("the form ID or page ID is longer than 16 characters");
    if (layout.pageWidthPx > INT16_MAX || layout.pageHeightPx > INT16_MAX)
        return failed("the page exceeds the form file's 16-bit coordinates");
    info.form.rect = {0, 0, static_cast<int16_t>(layout.pageWidthPx - 1),
                      static_cast<int16_t>(layout.pageHeightPx - 1)};
    info.xDpi = static_cast<uint16_t>(layout.dpi);
    info.yDpi = static_cast<uint16_t>(layout.dpi);
    KorvatSetInfo(form, &info);
    return {true, {}};
}

BuildResult addFonts(KorvatHandle form, const Layout& layout)
{
    for (std::size_t i = 0; i < layout.fonts.size(); ++i) {
        const formlayout::Font& font = layout.fonts[i];
        const int number = KorvatAddFont(form);
        if (number != static_cast<int>(i) + 1)
            return failed("font " + font.name + " could not be added: " + libraryError());
        tagKorvatFont record{};
        // A negative height is a character height, as Windows takes it; its
        // size in points is the absolute value.
        record.height = static_cast<int16_t>(-font.points);
        record.weight = static_cast<int16_t>(font.weight);
        record.italic = font.italic ? 1 : 0;
        record.charSet = FONT_CHARSET_CYRILLIC;
        std::string face;
        std::string name;
        if (!toCp1251(font.face, face) || !toCp1251(font.name, name) ||
            !putFixed(record.faceName, sizeof record.faceName - 1, face) ||
            !putFixed(record.fontName, sizeof record.fontName - 1, name))
            return failed("font " + font.name + ": the face or name has no Windows-1251 form of at most 31 bytes");
        if (KorvatSetFont(form, number, &record) != 1)
            return failed("font " + font.name + " could not be set: " + libraryError());
    }
    return {true, {}};
}

// A text stored in the form's string pool: its handle, or 0.
uint32_t addString(KorvatHandle form, std::string_view utf8)
{
    std::string bytes;
    if (!toCp1251(utf8, bytes) || bytes.size() > INT16_MAX)
        return 0;
    return static_cast<uint32_t>(KorvatAddStr(form, bytes.data(), static_cast<int>(bytes.size())));
}

// Starts a record from the form's template of its kind, so fields the
// layout does not speak of keep the form library's defaults. The ID has
// been checked to fit.
template <typename Record>
Record startRecord(const Record& templ, const Atom& atom)
{
    Record record = templ;
    record.head.rect = toRect16(atom.px);
    putFixed(record.head.id, atom.id);
    return record;
}

// The printing library finds a field's value by its caption, the ID.
template <typename Field>
Field startField(const Field& templ, const Atom& atom)
{
    Field record = startRecord(templ, atom);
    putFixed(record.field.caption, sizeof record.field.caption - 1, atom.id);
    return record;
}

// The stored copy, or NULL; a label's text and a picture's name go into
// the string pool first, and a failure to store them is reported as such.
tagKorvatAtom* addRecord(KorvatHandle form, const tagKorvatDefaults& defaults, const Atom& atom, bool& stored)
{
    stored = true;
    switch (atom.kind) {
    case AtomKind::Line: {
        tagKorvatLine line = startRecord(defaults.line, atom);
        return KorvatAddAtom(form, &line.head);
    }
    case AtomKind::Label: {
        tagKorvatLabel label = startRecord(defaults.label, atom);
        label.style.font = static_cast<uint32_t>(atom.font);
        label.style.format = atom.format;
        label.str = addString(form, atom.text);
        stored = label.str != 0;
        return stored ? KorvatAddAtom(form, &label.head) : nullptr;
    }
    case AtomKind::Text: {
        // The template is hand-printed; the subtype is always written so
        // a plain field is never framed cell by cell.
        tagKorvatText text = startField(defaults.text, atom);
        text.style.font = static_cast<uint32_t>(atom.font);
        text.style.format = atom.format;
        text.subtype = atom.subtype;
        return KorvatAddAtom(form, &text.head);
    }
    case AtomKind::Mark: {
        tagKorvatMark mark = startField(defaults.mark, atom);
        return KorvatAddAtom(form, &mark.head);
    }
    case AtomKind::Picture: {
        tagKorvatPict picture = startRecord(defaults.pict, atom);
        picture.fileName = addString(form, atom.file);
        stored = picture.fileName != 0;
        return stored ? KorvatAddAtom(form, &picture.head) : nullptr;
    }
    }
    return nullptr;
}

BuildResult addAtom(KorvatHandle form, const tagKorvatDefaults& defaults, const Atom& atom)
{
    if (atom.id.empty() || atom.id.size() > KORVAT_ID_LEN)
        return failed(where(atom) + "the ID is empty or longer than 16 characters");
    bool stored = true;
    if (addRecord(form, defaults, atom, stored) != nullptr)
        return {true, {}};
    if (!stored)
        return failed(where(atom) + "its text could not be stored: " + libraryError());
    return failed(where(atom) + "not added (a taken ID?): " + libraryError());
}

BuildResult buildForm(KorvatHandle form, const Layout& layout)
{
    BuildResult result = setHeader(form, layout);
    if (result.ok)
        result = addFonts(form, layout);
    if (!result.ok)
        return result;
    tagKorvatDefaults defaults;
    if (KorvatGetDefaults(form, &defaults) == nullptr)
        return failed("cannot read the atom templates: " + libraryError());
    for (const Atom& atom : layout.atoms) {
        result = addAtom(form, defaults, atom);
        if (!result.ok)
            return result;
    }
    return result;
}

}  // namespace

BuildResult buildFormFile(const Layout& layout, const std::filesystem::path& target)
{
    OpenForm form;
    if (form.handle() == 0)
        return failed("no new form: " + libraryError());
    BuildResult result = buildForm(form.handle(), layout);
    if (!result.ok)
        return result;

    // The form library replaces the file whole and durably, or not at all.
    if (KorvatSave(form.handle(), target.string().c_str()) != 1)
        return failed("cannot write " + target.string() + ": " + libraryError());
    return result;
}

}  // namespace formgen
