#include "page_absolute.h"

#include "html_escape.h"
#include "page_pictures.h"
#include "page_text.h"
#include "page_words.h"

#include <korvat/atom_records.h>
#include <korvat/field_values.h>

#include <cstdlib>
#include <string_view>

namespace hessar {
namespace {

constexpr uint32_t kFieldReadOnly = 0x2, kFieldDisabled = 0x4;
constexpr uint8_t kPushButton = 0x8;
constexpr int16_t kSubtypeCheckBox = 3;

std::string Num(int value)
{
    return std::to_string(value);
}

struct Box {
    int top, left, height, width;
};

Box BoxOf(const tagKorvatAtom& atom, const PointScale& pt)
{
    const tagRect16& r = atom.rect;
    return {pt(r.top), pt(r.left), pt(r.bottom - r.top), pt(r.right - r.left)};
}

std::string FieldStyle(const Box& b)
{
    return "position:absolute; top:" + Num(b.top) + "pt; left:" + Num(b.left) + "pt; height:" + Num(b.height) +
           "pt; width:" + Num(b.width) + "pt";
}

std::string DisabledText(uint32_t fieldBits)
{
    return (fieldBits & (kFieldDisabled | kFieldReadOnly)) ? " disabled" : "";
}

// The hidden error and warning pictures beside a field.
std::string Markers(const std::string& id, int top, int left)
{
    const std::string style =
        "position:absolute; top:" + Num(top) + "pt; left:" + Num(left) + "pt; visibility: hidden; z-index:3";
    const std::string name = HtmlAttribute(id);
    return "<img name='err_" + name + "' src='Red32.gif' style='" + style + "' onDragStart='return false'>" +
           "<img name='wrn_" + name + "' src='Yellow32.gif' style='" + style + "' onDragStart='return false'>";
}

// The handler attributes of a field: its ID goes into the handlers' strings.
std::string Handlers(const std::string& id, bool returnOnBlur)
{
    const std::string js = JsStringInAttr(id);
    return std::string(" onBlur='") + (returnOnBlur ? "return " : "") + "ceOnFieldKillFocus(\"" + js +
           "\")' onChange='return ceOnFieldChange(\"" + js + "\")'";
}

tagKorvatFont FontOf(KorvatHandle form, uint32_t number)
{
    tagKorvatFont font{};
    if (!KorvatGetFont(form, static_cast<int>(number), &font))
        font = {};
    return font;
}

// The form keeps a font's height as Windows does, negative for the size of
// its characters; the printed sheet takes either sign as points.
int PointSize(const tagKorvatFont& font)
{
    return std::abs(static_cast<int>(font.height));
}

void WriteLabel(std::string& page, KorvatHandle form, const tagKorvatLabel& label, const PointScale& pt)
{
    const std::string text = FormString(form, label.str);
    if (text.empty())
        return;
    const Box b = BoxOf(label.head, pt);
    const std::string color = ColorText(label.head.foreground);
    std::string size;
    if (label.style.font != 0) {
        const tagKorvatFont f = FontOf(form, label.style.font);
        size = "font-family: " + FontFace(FixedText(f.faceName, sizeof f.faceName)) + "; font-size: " +
               Num(PointSize(f)) + "pt; font-weight:" + Num(f.weight) + "; font-color:" + color;
    } else {
        size = "font-family: times; font-size: " + Num(b.height);
    }
    // A label marked to wrap is laid out in lines inside its box, as the
    // printed sheet does; any other label is one line.
    const bool wraps = label.style.format & KT_WORDBREAK;
    const std::string box = std::string(wraps ? "white-space:normal" : "white-space:nowrap") +
                            "; position:absolute; top:" + Num(b.top) + "pt; left:" + Num(b.left) +
                            "pt; height:" + Num(b.height) + "pt; " +
                            (wraps ? "width:" + Num(b.width) + "pt; " : std::string()) + size;
    const tagKorvatFont f = FontOf(form, label.style.font);
    std::string face = FontFace(FixedText(f.faceName, sizeof f.faceName));
    std::string font = "font-family: " + (face.empty() ? std::string("times") : face) +
                       "; font-size: " + Num(f.height ? PointSize(f) : 9) + "pt";
    if (f.italic)
        font += "; font-style: italic";
    const std::string inner = "<font style='" + font + "' color='" + color + "'>" + HtmlText(text) + "</font>";
    const std::string link = SafeLink(FormString(form, label.url));
    page += "<div style='" + box + "'>" + (link.empty() ? inner : "<a href='" + link + "'>" + inner + "</a>") +
            "</div>\n";
}

void WriteTextField(std::string& page, KorvatHandle form, const tagKorvatText& field, const PointScale& pt)
{
    const tagRect16& r = field.head.rect;
    const std::string id = AtomId(field.head);
    const std::string name = HtmlAttribute(id);
    const std::string style = FieldStyle(BoxOf(field.head, pt)) + "; ";
    const std::string disabled = DisabledText(field.field.fieldBits);
    page += Markers(id, static_cast<int>(r.top * pt.scale() - 3.0), pt(r.right) - 10);

    if (field.subtype == kSubtypeCheckBox) {
        page += "<input name='" + name + "' style='" + style + "' type='checkbox'" + disabled + ">\n";
        return;
    }
    const std::string value = korvat::ShownValue(form, field.head);
    if (field.vocabulary[0] == '#' && field.vocabulary[1]) {
        page += "<select name='" + name + "' style='" + style + "' size='1'" + Handlers(id, true) +
                " onKeyPress='INNER_addvalue(" + QueryFieldRef(id) + ")'" + disabled + ">\n" +
                WordOptions(FixedText(field.vocabulary + 1, sizeof field.vocabulary - 1), value) + "</select>";
        return;
    }
    if (field.style.format & KT_WORDBREAK) {
        const int rows = field.maxLines > 1 ? field.maxLines : 3;
        page += "<textarea rows='" + Num(rows) + "' name='" + name + "'" + Handlers(id, false) + " style='" +
                style + "'" + disabled + ">" + HtmlText(AreaContent(value)) + "</textarea>\n";
        return;
    }
    page += "<input name='" + name + "' style='" + style + "'" + Handlers(id, true) + " value='" +
            HtmlText(value) + "'" + (field.maxChars > 0 ? " maxlength='" + Num(field.maxChars) + "'" : "") +
            disabled + ">\n";
}

void WriteMark(std::string& page, KorvatHandle form, const tagKorvatMark& mark, const PointScale& pt)
{
    const tagRect16& r = mark.head.rect;
    const std::string id = AtomId(mark.head);
    const std::string name = HtmlAttribute(id);
    const std::string style = FieldStyle(BoxOf(mark.head, pt));
    page += Markers(id, pt(r.top) - 5, pt(r.right) - 10);
    if (mark.field.bits & kPushButton) {
        const std::string caption = HtmlText(FixedText(mark.field.caption, sizeof mark.field.caption));
        page += "<input type='button' value='" + caption + "' name='" + name +
                "' onClick='return ceOnFieldChange(\"" + JsStringInAttr(id) + "\")' style='" + style + "'>\n";
        return;
    }
    const char* value = KorvatGetValue(form, &mark.head);
    const bool checked = value && static_cast<unsigned char>(value[0]) >= 128;
    page += "<input name='" + name + "'" + Handlers(id, false) + " style='" + style + "' type='checkbox'" +
            (checked ? " checked='on'" : "") + DisabledText(mark.field.fieldBits) + ">\n";
}

void WritePicture(std::string& page, KorvatHandle form, const tagKorvatPict& pict, const PointScale& pt,
                  PagePictures& pictures)
{
    const std::string name = FormString(form, pict.fileName);
    if (name.empty())
        return;
    const Box b = BoxOf(pict.head, pt);
    const std::string style = "position:absolute; z-index:-1; top:" + Num(b.top) + "pt; left:" + Num(b.left) +
                              "pt; height:" + Num(b.height) + "pt; width:" + Num(b.width) + "pt";
    const std::string src = PictureUrl(pictures.Of(name));
    const std::string link = SafeLink(FormString(form, pict.url));
    if (link.empty())
        page += "<img src='" + src + "' style='" + style + "' onDragStart='return false'>\n";
    else
        page += "<a href='" + link + "'><img src='" + src + "' style='" + style +
                "' border='0' onDragStart='return false'></a>\n";
}

} // namespace

void WriteAbsoluteBody(std::string& page, KorvatHandle form, PagePictures& pictures)
{
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    const PointScale pt(info.xDpi);
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->st & FS_DELETED)
            continue;
        switch (atom->tp) {
        case FT_LABEL: WriteLabel(page, form, *reinterpret_cast<const tagKorvatLabel*>(atom), pt); break;
        case FT_TEXT:
            if (IsVisible(*atom))
                WriteTextField(page, form, *reinterpret_cast<const tagKorvatText*>(atom), pt);
            break;
        case FT_MARK:
            if (IsVisible(*atom))
                WriteMark(page, form, *reinterpret_cast<const tagKorvatMark*>(atom), pt);
            break;
        case FT_PICT: WritePicture(page, form, *reinterpret_cast<const tagKorvatPict*>(atom), pt, pictures); break;
        default: break;
        }
    }
}

} // namespace hessar
