#include "pelkan/pelkan.h"

#include <korvat/fixed_text.h>

#include "convert/pdf_document_writer.h"

namespace {

// A zero or closed handle has no header record: the page would be built
// from nothing.
bool isOpenForm(KorvatHandle form, tagKorvatInfo& info)
{
    return form != 0 && KorvatGetInfo(form, &info) != nullptr;
}

} // namespace

unsigned char PELKAN_ConvertKorvatH2Pdf(KorvatHandle form, const char* path)
{
    tagKorvatInfo info{};
    if (!path || !isOpenForm(form, info))
        return 0;
    try {
        CPdfDocumentWriter writer(form, path, 1);
        return writer.Run() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

unsigned char PELKAN_ConvertKorvatsH2Pdf(const KorvatHandle* forms, int count, const char* path, int mode)
{
    if (count < 1 || !forms || !path)
        return 0;
    for (int i = 0; i < count; ++i) {
        tagKorvatInfo info{};
        if (!isOpenForm(forms[i], info) || korvat::FixedText(info.pageId).empty())
            return 0;
    }
    try {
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
