#include "convert/js_combo_lists.h"

#include <common/js_text.h>
#include <korvat/field_names.h>
#include <korvat/field_values.h>
#include <korvat/korvat.h>

#include <optional>

#include "convert/js_script_factory.h"
#include "convert/pdf_annot_attributes.h"
#include "convert/pdf_word_list.h"

namespace pelkan {
namespace {

using common::jsStringBody;

constexpr const char* kHead = "\nfor ( i=0; i<this.numPages; i++ )\n{\n  if (LumbrixTCTX.PagesId[i]==\"";
constexpr const char* kHeadEnd = "\") {  ";
constexpr const char* kEnd = " } }";
constexpr const char* kBlankItem = "[\" \",\"\"],";

// The field's choices as the items of setItems, without the last comma.
std::string Items(const ComboListField& field)
{
    std::string items = field.blankFirst ? kBlankItem : "";
    for (const std::string& entry : field.entries) {
        const std::string text = jsStringBody(entry);
        items += "[\"" + text + "\",\"" + text + "\"],";
    }
    if (!items.empty())
        items.pop_back();
    return items;
}

// The value the field starts with: its own when a word equals it, else none.
std::string Default(const ComboListField& field)
{
    for (const std::string& entry : field.entries)
        if (!field.value.empty() && entry == field.value)
            return entry;
    return {};
}

} // namespace

std::string ComboListBlock(const std::string& pageName, const ComboListField& field)
{
    const std::string items = Items(field);
    if (items.empty())
        return {};
    const std::string start = jsStringBody(Default(field));
    // Pages that share the page ID all match: a page without this field is
    // passed over, or the open script would stop before turning the checks on.
    return "field = this.getField(\"P\"+i+\".\"+\"" + jsStringBody(pageName) + "\"+\".\"+\"" +
           jsStringBody(field.name) + "\"); " + "    if (field != null && field.numItems==0) { " +
           "      field.setItems([" + items + "]);\n" + "      field.value=\"" + start + "\";" +
           "      field.defaultValue=\"" + start + "\"; } ";
}

std::string ComboListsScript(const std::string& pageName, const std::vector<ComboListField>& fields)
{
    std::string body;
    for (const ComboListField& field : fields)
        body += ComboListBlock(pageName, field);
    if (body.empty())
        return {};
    return kHead + jsStringBody(pageName) + kHeadEnd + body + kEnd;
}

} // namespace pelkan

bool JScriptFactory::MakeComboListsScript(KorvatHandle form, std::string& script)
{
    script.clear();
    tagKorvatInfo info{};
    if (KorvatGetInfo(form, &info) == nullptr)
        return true; // a form that is no longer open has no page here
    // The page node is named so: "_" stands for an empty page ID.
    std::string pageName(korvat::FixedText(info.pageId));
    if (pageName.empty())
        pageName = "_";

    std::vector<pelkan::ComboListField> fields;
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_TEXT); atom; atom = KorvatGetNextAtom(form)) {
        if ((atom->st & FS_DELETED) != 0)
            continue;
        const auto& text = *reinterpret_cast<const tagKorvatText*>(atom);
        const std::string list = pelkan::WordListName(text);
        if (list.empty())
            continue;
        std::optional<std::vector<std::string>> entries = pelkan::ReadWordList(list);
        if (!entries)
            continue;
        pelkan::ComboListField field;
        field.name = std::string(korvat::IdName(atom->id));
        field.blankFirst = pelkan::WantsBlankChoice(text);
        field.entries = std::move(*entries);
        field.value = korvat::ShownValue(form, *atom);
        fields.push_back(std::move(field));
    }
    script = pelkan::ComboListsScript(pageName, fields);
    return true;
}
