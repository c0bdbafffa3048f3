#include "hessar/hessar.h"

#include "page_absolute.h"
#include "page_file.h"
#include "page_flow.h"
#include "page_head.h"
#include "page_pictures.h"
#include "page_table.h"
#include "page_text.h"

#include <exception>

namespace {

bool HasVisibleAtom(KorvatHandle form)
{
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->tp != FT_LINE && hessar::IsVisible(*atom))
            return true;
    }
    return false;
}

std::string AbsolutePage(KorvatHandle form)
{
    std::string page;
    if (HasVisibleAtom(form)) {
        hessar::WriteHead(page, form);
        hessar::WriteAbsoluteBody(page, form);
        hessar::WriteEnd(page, form);
    }
    return page;
}

} // namespace

extern "C" bool HESSAR_SaveAsHTML(KorvatHandle form, const char* path)
{
    const hessar::PageTarget target = hessar::TargetOf(path);
    if (!hessar::WritePage(target, AbsolutePage(form)))
        return false;
    hessar::CopyPagePictures(form, target.folder);
    return true;
}

extern "C" bool HESSAR_SaveAsHTML_Plain(KorvatHandle form, const char* path)
{
    const hessar::PageTarget target = hessar::TargetOf(path);
    if (!hessar::WritePage(target, hessar::TablePage(form)))
        return false;
    hessar::CopyMarkers(target.folder);
    return true;
}

// No failure reaches the caller: a page that cannot be made, memory
// exhaustion included, answers 0 and leaves the old page.
extern "C" bool HESSAR_SaveAsHTML_Simple(KorvatHandle form, const char* path)
{
    try {
        const hessar::PageTarget target = hessar::TargetOf(path);
        return target.ok && hessar::WritePage(target, hessar::FlowPage(form));
    } catch (const std::exception&) {
        return false;
    }
}
