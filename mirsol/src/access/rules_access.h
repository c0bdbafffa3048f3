#pragma once
// The rules access over one form, and over several forms taken as the
// pages of one document. The rule list is made once, at creation: each
// form's field rules in atom order, then its dependency rules in record
// order, page after page.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <korvat/korvat.h>

#include "access/rule_filters.h"
#include "mirsol/mirsol.h"
#include "rules/arule_maker.h"

// Selection bits of SelectRules.
inline constexpr uint32_t SEL_UNARY = 0x4;
inline constexpr uint32_t SEL_CHECK = 0x8;
inline constexpr uint32_t SEL_CONVERT = 0x10;
inline constexpr uint32_t SEL_NO_UNARY = 0x20;
inline constexpr uint32_t SEL_EVENTS = 0x40;
inline constexpr uint32_t SEL_FILLING = 0x80;
inline constexpr uint32_t SEL_USER = 0x100;
inline constexpr uint32_t SEL_NO_USER = 0x200;

class CKorvatRulesAccess : public IRulesAccess {
public:
    CKorvatRulesAccess() = default;
    CKorvatRulesAccess(const CKorvatRulesAccess&) = delete;
    CKorvatRulesAccess& operator=(const CKorvatRulesAccess&) = delete;

    int32_t SelectRules(int32_t flags, int32_t events) override;
    int32_t Next(int32_t ignored) override;
    const ARule* Get(int32_t index) const override;

    // The rules of one form; called once, right after construction.
    void BuildRules(KorvatHandle form);

    std::size_t RuleCount() const { return rules.size(); }

protected:
    // Appends the rules of the form's atoms that are not deleted, then
    // those of its dependency file when `gpdPath` is not empty.
    void AppendFormRules(ARuleMaker& maker, KorvatHandle form, const std::string& gpdPath);

    ARuleList rules;

private:
    int32_t FindFromCursor();
    bool AllFiltersAccept(const ARule& rule) const;

    std::size_t cursor = 0;
    std::vector<std::unique_ptr<AFilter>> filters;
};

// The name is kept as the interface spells it.
class CKorvatRulesAccess_MultyPage : public CKorvatRulesAccess {
public:
    // Appends the rules of the form on the next page, its fields named by
    // the page's name of MirsolPageNames.
    void AddPage(KorvatHandle form);

private:
    std::vector<std::string> formIds; // of the pages added so far
};

// Where a form's own files lie: its dependency file and its user-function
// folder are named by its form ID inside the folder of the form file. Empty
// when the form has no folder (it was never read from or saved to a file)
// or its ID is no plain file name (empty, ".", "..", or holding "/", "\" or
// ":"), so that an ID can never reach outside that folder.
std::string FormFilesFolder(KorvatHandle form, const std::string& formId);
bool IsPlainFileName(const std::string& name);
// The dependency file of a form: folder + form ID, extension "gpd"; empty
// as FormFilesFolder.
std::string DependencyFilePath(KorvatHandle form, const std::string& formId);
