#include "pelkan/pelkan.h"

#include <baslo/baslo.h>
#include <korvat/field_names.h>
#include <korvat/field_values.h>
#include <korvat/fixed_text.h>

#include <optional>
#include <string>
#include <vector>

#include "convert/pdf_document_writer.h"
#include "convert/pdf_field_factory.h"
#include "convert/pdf_field_name.h"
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

// The widgets a field has besides its own, named after it. They are
// reserved in every mode, so that a form converts or not whatever the mode.
const std::vector<korvat::FieldHelper> kWidgetHelpers = {
    {"__g_", "background widget"}, {"__h_", "read-only shadow widget"}, {"__l_", "error lamp"}};

// The console line of a document not written for a `fault` of page `page`
// (from 1).
void refusePage(const char* path, int page, const std::string& fault)
{
    basloConsole("PDF %s: page %d %s; not written", path, page, fault.c_str());
}

// A document is written only when every widget of a page has a name of its
// own, which the reader reads as its scripts use it: a viewer takes the
// widgets of one name for one field, and its value, its checks and what
// Submit sends go astray; a field the scripts cannot find is not checked.
// The console names the fields.
bool fieldsHaveNamesOfTheirOwn(KorvatHandle form, int page, const char* path)
{
    const std::optional<korvat::FieldNameClash> clash =
        korvat::FindFieldNameClash(form, kWidgetHelpers, pelkan::kPdfNameReading);
    if (clash)
        refusePage(path, page, "holds " + clash->Text());
    return !clash;
}

// A document is written only when a reader reads every value of a page as
// the field shows it: a value it would read otherwise is shown, checked and
// sent so, and the call would still report the document written. The
// console names the field.
bool valuesReadBack(KorvatHandle form, int page, const char* path)
{
    static constexpr korvat::ValueReading kPdfValueReading{pelkan::kPdfNameReading.reads, TextStringAsRead,
                                                           WritesTextField};
    const std::optional<korvat::ValueReadOtherwise> fault = korvat::FindValueReadOtherwise(form, kPdfValueReading);
    if (fault)
        refusePage(path, page, "holds " + fault->Text());
    return !fault;
}

// The page ID names the page's node, through which the scripts find the
// page's fields: a reader must read it as written. The console names it.
bool pageIdReadsBack(const std::string& pageId, int page, const char* path)
{
    const std::string read = TextStringAsRead(pageId);
    if (read != pageId)
        refusePage(path, page,
                   "has page ID \"" + korvat::ShownId(pageId) + "\", which " +
                       std::string(pelkan::kPdfNameReading.reads) + " as \"" + korvat::ShownId(read) + "\"");
    return read == pageId;
}

// Whether each of the forms of a document is an open form with a page ID,
// whose IDs then go to `pageIds`; the console names the first that is not.
bool pagesAreForms(const KorvatHandle* forms, int count, const char* path, std::vector<std::string>& pageIds)
{
    for (int i = 0; i < count; ++i) {
        tagKorvatInfo info{};
        if (!isOpenForm(forms[i], info)) {
            refusePage(path, i + 1, "is not an open form");
            return false;
        }
        if (korvat::FixedText(info.pageId).empty()) {
            refusePage(path, i + 1, "has an empty page ID");
            return false;
        }
        pageIds.emplace_back(korvat::FixedText(info.pageId));
        if (!pageIdReadsBack(pageIds.back(), i + 1, path))
            return false;
    }
    return true;
}

} // namespace

unsigned char PELKAN_ConvertKorvatH2Pdf(KorvatHandle form, const char* path)
{
    tagKorvatInfo info{};
    if (!path)
        return 0;
    if (!isOpenForm(form, info)) {
        refusePage(path, 1, "is not an open form");
        return 0;
    }
    try {
        constexpr int kMode = 1;
        const std::string pageId(korvat::FixedText(info.pageId));
        if (!pageIdReadsBack(pageId, 1, path) || !scriptsTellPagesApart({pageId}, kMode, path) ||
            !fieldsHaveNamesOfTheirOwn(form, 1, path) || !valuesReadBack(form, 1, path))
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
        if (!pagesAreForms(forms, count, path, pageIds) || !scriptsTellPagesApart(pageIds, mode, path))
            return 0;
        for (int i = 0; i < count; ++i)
            if (!fieldsHaveNamesOfTheirOwn(forms[i], i + 1, path) || !valuesReadBack(forms[i], i + 1, path))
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
