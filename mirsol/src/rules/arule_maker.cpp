/*
 * Prepares the working rule that the makers fill, and resolves standard logic names to script
 * functions. The constructor sorts one fixed table into a convert map and a check map, which the
 * name lookups later search by exact key. SetForm stores the form's handle and ID text in the
 * working rule, so it has to run before rules are made for that form. LookUpLogicName then sets
 * the base name and, for an author's function, the user flag in that same rule.
 */
#include "rules/arule_maker.h"

#include <cstring>

const StdLogicName kStdLogicNames[27] = {
    {"STD_DATE", "stdChk_Date", false},
    {"STD_YEAR", "stdChk_Year", false},
    {"STD_RANGE_DATE", "stdChk_Range_Date", false},
    {"STD_VOC", "stdChk_Voc", false},
    {"STD_CMP_NUMBERS", "stdChk_Cmp_Numbers", false},
    {"STD_CMP_DATES", "stdChk_Cmp_Dates", false},
    {"STD_RANGE_NUMBER", "stdChk_Range_Number", false},
    {"STD_CHECK_SUMM", "stdChk_Sum", false},
    // A check-map entry although it names the convert function: the rule's
    // kind comes from the record's Logic words, never from the map.
    {"STD_CALC_SUMM", "stdCnv_Sum", false},
    {"STD_SYNC_FILLING", "stdChk_Sync_Filling", false},
    {"STD_FILLED_EXIST", "stdChk_Filled_Exist", false},
    {"STD_EMPTY_EXIST", "stdChk_Empty_Exist", false},
    {"STD_HOUR", "stdChk_Hour", false},
    {"STD_MINUTE", "stdChk_Minute", false},
    {"STD_ENUM", "stdChk_Enum", false},
    {"STD_CHKBOX_EXCLUSIVE", "stdChk_Chkbox_Exclusive", false},
    {"STD_CHKBOX_LESSTWO", "stdChk_Chkbox_Lesstwo", false},
    {"STD_CHKBOX_FILLED_EXIST", "stdChk_Chkbox_Filled_Exist", false},
    {"STD_CHKBOX_FILLED_ALL", "stdChk_Chkbox_Filled_All", false},
    {"STD_CHKBOX_EMPTY_EXIST", "stdChk_Chkbox_Empty_Exist", false},
    {"STD_CHKBOX_EMPTY_ALL", "stdChk_Chkbox_Empty_All", false},
    {"STD_IS_EMAIL", "stdChk_IsEMail", false},
    {"STD_AMBIG_TO_ENG", "stdCnv_Ambig_To_Eng", true},
    {"STD_AMBIG_TO_RUS", "stdCnv_Ambig_To_Rus", true},
    {"STD_DEL_SYMBOLS", "stdCnv_Del_Symbols", true},
    {"STD_TO_DATE_2000", "stdCnv_To_Date_2000", true},
    {"STD_TO_YEAR_LASTPOS", "stdCnv_To_Year_Last_Pos", true},
};

ARuleMaker::ARuleMaker()
{
    // The row's flag picks the map. If a logic name were listed twice for the same map, emplace
    // would keep the earlier function.
    for (const StdLogicName& name : kStdLogicNames)
        (name.convert ? StdConvertFunctions : StdCheckFunctions).emplace(name.logic, name.function);
}

void ARuleMaker::SetForm(KorvatHandle form)
{
    rule.formId = FormIdText(form);
    rule.form = form;
}

void ARuleMaker::ResetRule()
{
    rule.Clear();
}

void ARuleMaker::GetFormId(std::string& out) const
{
    out = rule.formId;
}

void ARuleMaker::LookUpLogicName(std::string_view id)
{
    // An Id without a parenthesis is taken whole, because find then gives npos; "STD_DATE(2)" is
    // looked up as "STD_DATE".
    const std::string key(id.substr(0, id.find('(')));
    if (const auto convert = StdConvertFunctions.find(key); convert != StdConvertFunctions.end()) {
        rule.baseName = convert->second;
    } else if (const auto check = StdCheckFunctions.find(key); check != StdCheckFunctions.end()) {
        rule.baseName = check->second;
    } else {
        rule.baseName = key;
        // The flag is added to the kind already in the rule, so kind bits left from earlier work
        // stay set unless the rule was cleared first.
        rule.kind |= RULE_USER;
    }
}

std::string FormIdText(KorvatHandle form)
{
    tagKorvatInfo info{};
    if (!KorvatGetInfo(form, &info))
        return {};
    return std::string(info.pageId, strnlen(info.pageId, sizeof info.pageId));
}
