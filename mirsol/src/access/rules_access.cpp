/*
 * Builds the rule list of one form or of several pages and walks it through a selection.
 * BuildRules, or one AddPage call per page, fills the list through AppendFormRules; SelectRules
 * then turns flag bits into filters, and Next goes on from the rule last found. The cursor and the
 * filters belong to the access, so a new selection ends the one before it.
 */
#include "access/rules_access.h"

#include <baslo/baslo.h>
#include <hh/pathrecord.h>

#include <cstring>

#include "gpd/gpd_file.h"
#include "gpd/gpd_record.h"

IRulesAccess::~IRulesAccess() = default;

namespace {

constexpr uint32_t kDeletedAtom = FS_DELETED;

} // namespace

bool IsPlainFileName(const std::string& name)
{
    // A NUL inside the ID is refused too, since the path is handed on as a C string, which would
    // end there.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string FormFilesFolder(KorvatHandle form, const std::string& formId)
{
    const char* folder = KorvatGetPathName(form);
    if (!folder || !*folder || !IsPlainFileName(formId))
        return {};
    return folder;
}

std::string DependencyFilePath(KorvatHandle form, const std::string& formId)
{
    // The 4 in the test below is the length of ".gpd".
    const std::string folder = FormFilesFolder(form, formId);
    // The name must fit, or the path would keep the folder's own name.
    if (folder.empty() || folder.size() + formId.size() + 4 >= PathRecord::kCapacity)
        return {};
    // The whole form ID names the file: "ZP.21" gives ZP.21.gpd, where
    // replacing an extension would take ".21" for one and read ZP.gpd.
    PathRecord path(folder.c_str());
    path.ReplaceFileName((formId + ".gpd").c_str());
    return static_cast<const char*>(path);
}

int32_t CKorvatRulesAccess::SelectRules(int32_t flags, int32_t events)
{
    cursor = 0;
    filters.clear();
    const uint32_t bits = static_cast<uint32_t>(flags);
    if (bits == 0) {
        filters.push_back(std::make_unique<AR_eq_true_filter>());
        return FindFromCursor();
    }
    // Filters add up: 0x4C gives check, one field and events, and a rule must pass all three.
    // Where both bits of an either-or pair are set, the first one tested wins.
    if (bits & SEL_CHECK)
        filters.push_back(std::make_unique<AR_eq_check>());
    else if (bits & SEL_CONVERT)
        filters.push_back(std::make_unique<AR_eq_convert>());
    if (bits & SEL_UNARY)
        filters.push_back(std::make_unique<AR_eq_field_number>(1));
    else if (bits & SEL_NO_UNARY)
        filters.push_back(std::make_unique<AR_eq_no_unary>());
    if (bits & SEL_EVENTS)
        filters.push_back(std::make_unique<AR_eq_events>(static_cast<uint32_t>(events)));
    if (bits & SEL_USER)
        filters.push_back(std::make_unique<AR_eq_user>());
    if (bits & SEL_NO_USER)
        filters.push_back(std::make_unique<AR_eq_no_user>());
    if (bits & SEL_FILLING)
        filters.push_back(std::make_unique<AR_eq_is_filling>());
    return FindFromCursor();
}

int32_t CKorvatRulesAccess::Next(int32_t)
{
    if (cursor >= rules.size())
        return 0;
    // The cursor is the 0-based index of the rule last returned: after position 3 it is 2, and the
    // search goes on at 3.
    ++cursor;
    return FindFromCursor();
}

const ARule* CKorvatRulesAccess::Get(int32_t index) const
{
    if (index < 1 || static_cast<std::size_t>(index) > rules.size())
        return nullptr;
    // The pointer leads into the rule list itself, so appending another page may invalidate it.
    return &rules[static_cast<std::size_t>(index) - 1];
}

int32_t CKorvatRulesAccess::FindFromCursor()
{
    // Flags without a known bit, such as 0x1, leave no filters, and so does calling Next before
    // any selection; AllFiltersAccept would then accept every rule.
    if (filters.empty())
        return 0;
    for (; cursor < rules.size(); ++cursor)
        if (AllFiltersAccept(rules[cursor]))
            return static_cast<int32_t>(cursor + 1);
    return 0;
}

bool CKorvatRulesAccess::AllFiltersAccept(const ARule& rule) const
{
    for (const auto& filter : filters)
        if (!filter->Accept(rule))
            return false;
    return true;
}

void CKorvatRulesAccess::AppendFormRules(ARuleMaker& maker, KorvatHandle form, const std::string& gpdPath)
{
    for (const tagKorvatAtom* atom = KorvatGetFirstAtom(form, 0); atom; atom = KorvatGetNextAtom(form))
        if (!(atom->st & kDeletedAtom))
            maker.MakeFromField(form, atom, &rules);
    if (gpdPath.empty())
        return;
    // A record is some 35 KB: one buffer on the heap serves them all.
    CGpdFile file;
    file.Load(gpdPath.c_str());
    auto record = std::make_unique<tagGpdRecord>();
    for (int i = 0; i < file.GetRecordCount(); ++i) {
        file.CopyRecord(record.get(), i);
        maker.ResetRule();
        maker.MakeFromDependency(&file, record.get(), &rules);
    }
}

void CKorvatRulesAccess::BuildRules(KorvatHandle form)
{
    ARuleMaker maker;
    maker.SetForm(form);
    std::string formId;
    maker.GetFormId(formId);
    AppendFormRules(maker, form, DependencyFilePath(form, formId));
}

void CKorvatRulesAccess_MultyPage::AddPage(KorvatHandle form)
{
    ARuleMaker_MultyPage maker;
    maker.SetForm(form);
    std::string formId;
    maker.GetFormId(formId);
    // Added before the names are made, so that back() is this page's name: a second page "ZP"
    // after a first "ZP" becomes "ZP#1".
    formIds.push_back(formId);
    // The form ID keeps naming the page's own files.
    if (const std::string page = MirsolPageNames(formIds).back(); page != formId)
        maker.SetPage(page);
    std::string gpdPath = DependencyFilePath(form, formId);
    // A page whose path is cleared here still gives its field rules.
    if (!gpdPath.empty() && !basloCheckFile(gpdPath.c_str()))
        gpdPath.clear();
    AppendFormRules(maker, form, gpdPath);
}
