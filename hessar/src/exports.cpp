#include "hessar/hessar.h"

#include "page_absolute.h"
#include "page_file.h"
#include "page_flow.h"
#include "page_head.h"
#include "page_pictures.h"
#include "page_table.h"
#include "page_text.h"
#include "page_words.h"
#include "sent_names.h"

#include <baslo/baslo.h>
#include <korvat/field_names.h>

#include <exception>
#include <optional>
#include <vector>

namespace {

// A page is written only when every field on it has a name of its own,
// which a browser sends as the scripts use it: the browser would check, fill
// and send the fields of one name as one, and a field sent under another
// name or value is lost. Every style holds to it, so that a form converts or
// not whatever the style. The console names the fields. `helpers` are the
// names the style gives elements that serve a field.
bool FieldsHaveNamesOfTheirOwn(KorvatHandle form, const char* path,
                               const std::vector<korvat::FieldHelper>& helpers = {})
{
    const std::optional<korvat::FieldNameClash> clash = korvat::FindFieldNameClash(form, helpers, hessar::kSentNames);
    if (clash)
        basloConsole("HTML %s: the form holds %s; not written", path ? path : "", clash->Text().c_str());
    return !clash;
}

bool HasVisibleAtom(KorvatHandle form)
{
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->tp != FT_LINE && hessar::IsVisible(*atom))
            return true;
    }
    return false;
}

void AbsolutePage(KorvatHandle form, std::string& page, hessar::PagePictures& pictures)
{
    if (HasVisibleAtom(form)) {
        const hessar::PageWordLists lists;
        hessar::WriteHead(page, form);
        hessar::WriteAbsoluteBody(page, form, pictures);
        hessar::WriteEnd(page, form);
    }
}

} // namespace

extern "C" bool HESSAR_SaveAsHTML(KorvatHandle form, const char* path)
{
    if (!FieldsHaveNamesOfTheirOwn(form, path))
        return false;
    const hessar::PageTarget target = hessar::TargetOf(path);
    std::string& page = hessar::PageBuffer();
    hessar::PagePictures pictures(form, target);
    AbsolutePage(form, page, pictures);
    if (!hessar::WritePage(target, page))
        return false;
    pictures.Copy();
    return true;
}

extern "C" bool HESSAR_SaveAsHTML_Plain(KorvatHandle form, const char* path)
{
    if (!FieldsHaveNamesOfTheirOwn(form, path))
        return false;
    const hessar::PageTarget target = hessar::TargetOf(path);
    std::string& page = hessar::PageBuffer();
    hessar::TablePage(form, page);
    if (!hessar::WritePage(target, page))
        return false;
    hessar::CopyMarkers(target);
    return true;
}

// No failure reaches the caller: a page that cannot be made, memory
// exhaustion included, answers 0 and leaves the old page.
extern "C" bool HESSAR_SaveAsHTML_Simple(KorvatHandle form, const char* path)
{
    try {
        const hessar::PageTarget target = hessar::TargetOf(path);
        if (!target.ok || !FieldsHaveNamesOfTheirOwn(form, path, {{"::title", "caption"}}))
            return false;
        std::string& page = hessar::PageBuffer();
        hessar::FlowPage(form, page);
        return hessar::WritePage(target, page);
    } catch (const std::exception&) {
        return false;
    }
}
