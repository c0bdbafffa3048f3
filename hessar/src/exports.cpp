#include "hessar/hessar.h"

#include "page_absolute.h"
#include "page_head.h"
#include "page_pictures.h"
#include "page_text.h"

#include <baslo/baslo.h>
#include <common/replace_file.h>

namespace {

// The page's bytes: every line feed as CR LF.
std::string WithCrLf(const std::string& page)
{
    std::string out;
    out.reserve(page.size() + page.size() / 16);
    for (const char c : page) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool HasVisibleAtom(KorvatHandle form)
{
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form)) {
        if (atom->tp != FT_LINE && hessar::IsVisible(*atom))
            return true;
    }
    return false;
}

// The folder of the page, "" or ending with '/'.
std::string PageFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

extern "C" bool HESSAR_SaveAsHTML(KorvatHandle form, const char* path)
{
    char target[4096];
    if (!path || !*path || basloNormalizePath(path, target, sizeof target) <= 0)
        return false;
    std::string page;
    if (HasVisibleAtom(form)) {
        hessar::WriteHead(page, form);
        hessar::WriteAbsoluteBody(page, form);
        hessar::WriteEnd(page, form);
    }
    if (common::replaceFile(target, WithCrLf(page)) != 0)
        return false;
    hessar::CopyPagePictures(form, PageFolder(target));
    return true;
}
