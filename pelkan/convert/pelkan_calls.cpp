#include "pelkan/pelkan.h"

#include <baslo/baslo.h>
#include <korvat/fixed_text.h>

#include <optional>
#include <string>
#include <vector>

#include "convert/pdf_document_writer.h"
#include "convert/pdf_page_ids.h"

namespace {

// A zero or closed handle has no header record: the page would be built
// from nothing.
bool isOpenForm(KorvatHandle form, tagKorvatInfo& info)
{
    return form != 0 && KorvatGetInfo(form, &info) != nullptr;
}

// A document with scripts is written only when the scripts can tell its
// pages apart; the console names the page ID they could not. Without
// scripts the page IDs are names only.
bool scriptsTellPagesApart(const std::vector<std::string>& pageIds, int mode, const char* path)
{
    if (mode == 0)
        return true;
    const std::optional<pelkan::UnscriptablePageId> refused = pelkan::FindUnscriptablePageId(pageIds);
    if (!refused)
        return true;
    basloConsole("PDF %s: page ID \"%s\" %s; not written", path, refused->id.c_str(), refused->reason.c_str());
    return false;
}

} // namespace

unsigned char PELKAN_ConvertKorvatH2Pdf(KorvatHandle form, const char* path)
{
    tagKorvatInfo info{};
    if (!path || !isOpenForm(form, info))
        return 0;
    try {
        constexpr int kMode = 1;
        if (!scriptsTellPagesApart({std::string(korvat::FixedText(info.pageId))}, kMode, path))
            return 0;
        CPdfDocumentWriter writer(form, path, kMode);
        return writer.Run() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

unsigned char PELKAN_ConvertKorvatsH2Pdf(const KorvatHandle* forms, int count, const char* path, int mode)
{
    if (count < 1 || !forms || !path)
        return 0;
    try {
        std::vector<std::string> pageIds;
        for (int i = 0; i < count; ++i) {
            tagKorvatInfo info{};
            if (!isOpenForm(forms[i], info) || korvat::FixedText(info.pageId).empty())
                return 0;
            pageIds.emplace_back(korvat::FixedText(info.pageId));
        }
        if (!scriptsTellPagesApart(pageIds, mode, path))
            return 0;
        CPdfDocumentWriter writer(forms[0], path, mode);
        // Every step runs whatever the earlier ones gave.
        bool written = writer.Open();
        written = writer.WriteHeader() && written;
        written = writer.WriteRootObjects() && written;
        for (int i = 0; i < count; ++i)
            written = writer.ConvertPage(forms[i]) && written;
        written = writer.WriteDocumentScripts() && written;
        written = writer.WriteXref() && written;
        written = writer.WriteTrailer() && written;
        written = writer.Close() && written;
        return written ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

unsigned char PELKAN_ConvertKorvat2Pdf(void*, void*)
{
    return 1;
}
