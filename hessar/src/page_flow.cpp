/*
 * Makes a plain HTML form out of the visible text and mark atoms of a form. FlowPage writes the
 * head and the table's frame around the rows. For the rows, Items walks the atoms and turns each
 * into finished markup with a sort key, then WriteRows cuts the sorted list into table rows.
 * Everything is appended to the caller's string, which is not cleared first.
 */
#include "page_flow.h"

#include "html_escape.h"
#include "page_sort.h"
#include "page_tags.h"
#include "page_text.h"

#include <vector>

namespace hessar {
namespace {

// A state bit of the form model's own: atoms carrying it are not shown here.
constexpr uint32_t kStateHidden = 0x2;

// One table cell before sorting; the markup is complete, so the atom is not needed again once the
// walk is over.
struct Item {
    int key;
    // Read only after sorting: the cell joins the row of whatever item then stands before it.
    bool isInline;
    std::string markup;
};

// A count of 0 sets no limit, so it gets no attribute: size="0" and
// maxlength="0" would leave a box nothing can be typed into.
std::string CountAttribute(const char* name, int count)
{
    return count > 0 ? Attribute(name, FormatString("%d", count)) : std::string();
}

std::string TextMarkup(const tagKorvatText& field, const std::string& id)
{
    const std::string caption = FixedText(field.field.caption, sizeof field.field.caption);
    std::string markup = Open("span", Attribute("id", id + "::title") + Attribute("class", "stattext")) +
                         HtmlText(caption) + Close("span") + "&nbsp;";
    // A line count of 0 or 1 gives a single-line box. The character limit is written only here; a
    // text area gets its row count and a fixed width instead.
    if (field.maxLines < 2)
        return markup + Open("input", Attribute("id", id) + Attribute("type", "text") +
                                          CountAttribute("size", field.maxChars) +
                                          CountAttribute("maxlength", field.maxChars));
    return markup + Open("textarea", Attribute("id", id) + Attribute("rows", FormatString("%d", field.maxLines)) +
                                         Attribute("style", "width:400px")) +
           Close("textarea");
}

std::string MarkMarkup(const tagKorvatMark& mark, const std::string& id)
{
    const std::string caption = FixedText(mark.field.caption, sizeof mark.field.caption);
    return Open("span", Attribute("id", id)) +
           Open("input", Attribute("type", "checkbox") + Attribute("style", "height:14pt; width:14pt")) +
           HtmlText(caption) + Close("span");
}

std::vector<Item> Items(KorvatHandle form)
{
    std::vector<Item> items;
    // KorvatGetNextAtom is given only the form, so the walk's position is kept behind the handle;
    // starting another walk of the same form inside this loop could disturb it.
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        // The type test has to come first: the field part and the casts below are meant for text
        // and mark atoms only.
        if ((atom->tp != FT_TEXT && atom->tp != FT_MARK) || !IsVisible(*atom) || (atom->st & kStateHidden))
            continue;
        const tagKorvatFieldPart& field = *FieldPartOf(*atom);
        const std::string id = AtomId(*atom);
        items.push_back({field.order, (field.fieldBits & kFieldInline) != 0,
                         atom->tp == FT_TEXT ? TextMarkup(reinterpret_cast<const tagKorvatText&>(*atom), id)
                                             : MarkMarkup(reinterpret_cast<const tagKorvatMark&>(*atom), id)});
    }
    // Stability matters where fields share an order number: they stay in the order of the walk,
    // which also decides which field an inline one follows.
    StableSort(items, [](const Item& a, const Item& b) { return a.key < b.key; });
    return items;
}

void Line(std::string& page, const std::string& text, const char* indent = "")
{
    page += indent;
    page += text;
    page += '\n';
}

void WriteRows(std::string& page, const std::vector<Item>& items)
{
    for (std::size_t at = 0; at < items.size();) {
        Line(page, Open("tr"), "\t");
        // The first item of a row is taken without looking at its inline bit, so an inline item at
        // the very start still opens a row and each pass moves on. Items marked no, yes, no give
        // two rows, the first with two cells.
        do {
            Line(page, Open("td") + Open("nobr") + items[at].markup + Close("nobr") + Close("td"), "\t\t");
            ++at;
        } while (at < items.size() && items[at].isInline);
        Line(page, Close("tr"), "\t");
    }
}

} // namespace

void FlowPage(KorvatHandle form, std::string& page)
{
    // Zeroed, so that whatever the call leaves unset reads as empty.
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);
    Line(page, "<html>");
    Line(page, Open("head"));
    Line(page, Open("title") + HtmlText(FixedText(info.pageId, sizeof info.pageId)) + Close("title"));
    Line(page, Open("meta", " http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\"") +
                   Close("meta"));
    Line(page, Open("style", Attribute("type", "text/css")));
    Line(page, "\tspan{vertical-align:top;  font:normal 10pt Serif}");
    Line(page, "\tspan.stattext{vertical-align:top;  font:normal 8pt Serif}");
    Line(page, "\tinput{font:normal 10pt Courier New}");
    Line(page, "\ttextarea{font:normal 10pt Courier New}");
    Line(page, Close("style") + Close("head"));
    Line(page, "");
    Line(page, "");
    Line(page, Open("body"));
    Line(page, Open("table", Attribute("width", "100%") + Attribute("style", "vertical-align:top")));
    WriteRows(page, Items(form));
    Line(page, Close("table"));
    Line(page, Close("body"));
    Line(page, "</html>");
}

} // namespace hessar
