#include "page_table.h"

#include "html_escape.h"
#include "page_head.h"
#include "page_sort.h"
#include "page_text.h"
#include "page_words.h"

#include <korvat/field_values.h>

#include <vector>

namespace hessar {
namespace {

constexpr const char* kRowEnd = "\n</tr></table>\n</td></tr>";
constexpr const char* kRowStart = "\n<tr><td valign=\"top\" align=\"right\"><font size=\"2\">";
constexpr const char* kRowStartEnd = "</font></td><td><table><tr>\n";

// Set when a row opens, cleared after every field: the row's first field has
// its caption in the row's caption cell, not in a cell of its own. The
// engine has one caller at a time, so one flag serves the process.
bool suppressCaption = false;

struct Entry {
    const tagKorvatAtom* atom;
    int group;
};

// Fields side by side on a line (their heights overlap, their widths do
// not) go left to right; others top to bottom. Not a strict weak ordering:
// StableSort copes with that.
bool ReadsBefore(const Entry& a, const Entry& b)
{
    const tagRect16 &ra = a.atom->rect, &rb = b.atom->rect;
    const bool sameLine = ra.top <= rb.bottom && rb.top <= ra.bottom;
    const bool apart = ra.right < rb.left || rb.right < ra.left;
    return sameLine && apart ? ra.left < rb.left : ra.top < rb.top;
}

// The hidden error and warning pictures, after a control whose text ends
// with "<img name='err_".
std::string Markers(const std::string& name)
{
    return name +
           "' src='Red32.gif' style='positon:relative; top:0dpt; left:0dpt; visibility:hidden; z-index:3'>"
           "<img name='wrn_" +
           name + "' src='Yellow32.gif' style='positon:relative; top:0dpt; left:0dpt; visibility:hidden; z-index:3'>"
                  "</td>";
}

std::string SelectCell(const std::string& id, const std::string& list, const std::string& value)
{
    return "<td><select name=\"" + HtmlAttribute(id) + "\" size=\"1\" >\n" + kEmptyOption + "\n" +
           WordListOptions(list, value) + "</select><input type=button onClick=\"INNER_addvalue(" + QueryFieldRef(id) +
           ");\" value=\"+\"><img name='err_";
}

// The value attribute and the handlers of a text field.
std::string Events(const std::string& id, const std::string& value)
{
    const std::string js = JsStringInAttr(id);
    return "value=\"" + HtmlAttribute(value) + "\" onBlur='return ceOnFieldKillFocus(\"" + js +
           "\")' onChange='return ceOnFieldChange(\"" + js + "\")'";
}

std::string TextCell(KorvatHandle form, const tagKorvatText& field, const std::string& id)
{
    const std::string shown = korvat::ShownValue(form, field.head);
    if (field.vocabulary[0] == '#') {
        const std::string list = FixedText(field.vocabulary + 1, sizeof field.vocabulary - 1);
        if (WordListFound(list))
            return SelectCell(id, list, shown);
    }
    if (field.style.format & KT_WORDBREAK) {
        // A text area shows and posts its content; a browser reads no value
        // attribute of it, which keeps the value as stored.
        const char* stored = KorvatGetValue(form, &field.head);
        const int rows = field.maxLines > 1 ? field.maxLines : 3;
        return "<td><textarea rows=\"" + std::to_string(rows) + "\" cols=\"40\" name=\"" + HtmlAttribute(id) + "\"" +
               Events(id, stored ? stored : "") + ">" + HtmlText(AreaContent(shown)) + "</textarea><img name='err_";
    }
    return "<td><input type=\"text\" name=\"" + HtmlAttribute(id) + "\" size=\"" + std::to_string(field.maxChars) +
           "\" " + Events(id, shown) + "></input><img name='err_";
}

std::string MarkCell(KorvatHandle form, const tagKorvatAtom& mark, const std::string& id)
{
    const char* value = KorvatGetValue(form, &mark);
    const bool checked = value && static_cast<unsigned char>(value[0]) >= 128;
    return "<td><input type=\"checkbox\" name=\"" + HtmlAttribute(id) + "\"" + (checked ? "checked=\"on\"" : "") +
           "></input><img name='err_";
}

void WriteEntry(std::string& page, KorvatHandle form, const tagKorvatAtom& atom, bool& rowOpen)
{
    const tagKorvatFieldPart& field = *FieldPartOf(atom);
    const std::string caption = HtmlText(FixedText(field.caption, sizeof field.caption));
    const bool isInline = field.fieldBits & kFieldInline;
    if (rowOpen && !isInline) {
        page += kRowEnd;
        rowOpen = false;
    }
    if (!rowOpen) {
        page += kRowStart + caption + kRowStartEnd;
        rowOpen = true;
        suppressCaption = true;
    }
    if (!suppressCaption)
        page += "<td valign=\"top\"><font size=\"2\">" + caption + "</font></td>";
    suppressCaption = false;
    const std::string id = AtomId(atom);
    page += atom.tp == FT_TEXT ? TextCell(form, reinterpret_cast<const tagKorvatText&>(atom), id)
                               : MarkCell(form, atom, id);
    page += Markers(HtmlAttribute(id));
}

} // namespace

void TablePage(KorvatHandle form, std::string& page)
{
    std::vector<Entry> grouped, positioned;
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        if ((atom->tp != FT_TEXT && atom->tp != FT_MARK) || !IsVisible(*atom))
            continue;
        const Entry entry{atom, FieldPartOf(*atom)->order};
        (entry.group ? grouped : positioned).push_back(entry);
    }
    if (grouped.empty() && positioned.empty())
        return;
    StableSort(grouped, [](const Entry& a, const Entry& b) { return a.group < b.group; });
    StableSort(positioned, ReadsBefore);

    const PageWordLists lists;
    WriteHead(page, form);
    page += "<table>\n";
    bool rowOpen = false;
    for (const std::vector<Entry>* list : {&grouped, &positioned}) {
        for (const Entry& entry : *list)
            WriteEntry(page, form, *entry.atom, rowOpen);
    }
    if (rowOpen)
        page += kRowEnd;
    page += "</table>\n";
    WriteEnd(page, form);
}

} // namespace hessar
