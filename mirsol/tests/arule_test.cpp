/*
 * Checks how a rule gets its names and fields. ARuleMaker takes the form ID from a form and turns
 * a logic name into baseName, adding RULE_USER when the name is in neither of its maps. ARule then
 * joins form ID, kind and base name into the function name. The order counts: SetForm and
 * LookUpLogicName fill the rule, the kind is set, and BuildFunctionName reads them, as the last
 * test does in full.
 */
#include "mirsol/arule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <korvat/korvat.h>

#include "rules/arule_maker.h"

namespace {

TEST(ARuleMaker, LogicNameLookUp)
{
    struct Case {
        const char* id;
        const char* baseName;
        bool user;
    };
    // The ID is cut at the parenthesis and the rest must match a map key exactly. Lower case
    // fails, and so does STD_CMP_DATES with a space after it, because the space is kept. A name
    // not found becomes a user function under its own text, even an empty one.
    const Case cases[] = {
        {"STD_CMP_DATES(Date1,Date2,<)", "stdChk_Cmp_Dates", false},
        {"STD_CMP_DATES", "stdChk_Cmp_Dates", false},
        {"std_cmp_dates", "std_cmp_dates", true},
        {"STD_TO_DATE_2000", "stdCnv_To_Date_2000", false},
        {"STD_CALC_SUMM(a)", "stdCnv_Sum", false},
        {"STD_CMP_DATES (x)", "STD_CMP_DATES ", true},
        {"CheckInn(12)", "CheckInn", true},
        {"(x)", "", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        ARuleMaker maker;
        maker.LookUpLogicName(c.id);
        EXPECT_EQ(maker.rule.baseName, c.baseName) << c.id;
        EXPECT_EQ((maker.rule.kind & RULE_USER) != 0, c.user) << c.id;
    }
}

TEST(ARuleMaker, HoldsTheStandardNamesInTheirMaps)
{
    struct Pair {
        const char* logic;
        const char* function;
    };
    // Kept in the order of kStdLogicNames, on which the last loop relies. STD_CALC_SUMM belongs to
    // this map although its function has a stdCnv_ name.
    const Pair check[] = {
        {"STD_DATE", "stdChk_Date"},
        {"STD_YEAR", "stdChk_Year"},
        {"STD_RANGE_DATE", "stdChk_Range_Date"},
        {"STD_VOC", "stdChk_Voc"},
        {"STD_CMP_NUMBERS", "stdChk_Cmp_Numbers"},
        {"STD_CMP_DATES", "stdChk_Cmp_Dates"},
        {"STD_RANGE_NUMBER", "stdChk_Range_Number"},
        {"STD_CHECK_SUMM", "stdChk_Sum"},
        {"STD_CALC_SUMM", "stdCnv_Sum"},
        {"STD_SYNC_FILLING", "stdChk_Sync_Filling"},
        {"STD_FILLED_EXIST", "stdChk_Filled_Exist"},
        {"STD_EMPTY_EXIST", "stdChk_Empty_Exist"},
        {"STD_HOUR", "stdChk_Hour"},
        {"STD_MINUTE", "stdChk_Minute"},
        {"STD_ENUM", "stdChk_Enum"},
        {"STD_CHKBOX_EXCLUSIVE", "stdChk_Chkbox_Exclusive"},
        {"STD_CHKBOX_LESSTWO", "stdChk_Chkbox_Lesstwo"},
        {"STD_CHKBOX_FILLED_EXIST", "stdChk_Chkbox_Filled_Exist"},
        {"STD_CHKBOX_FILLED_ALL", "stdChk_Chkbox_Filled_All"},
        {"STD_CHKBOX_EMPTY_EXIST", "stdChk_Chkbox_Empty_Exist"},
        {"STD_CHKBOX_EMPTY_ALL", "stdChk_Chkbox_Empty_All"},
        {"STD_IS_EMAIL", "stdChk_IsEMail"},
    };
    const Pair convert[] = {
        {"STD_AMBIG_TO_ENG", "stdCnv_Ambig_To_Eng"},
        {"STD_AMBIG_TO_RUS", "stdCnv_Ambig_To_Rus"},
        {"STD_DEL_SYMBOLS", "stdCnv_Del_Symbols"},
        {"STD_TO_DATE_2000", "stdCnv_To_Date_2000"},
        {"STD_TO_YEAR_LASTPOS", "stdCnv_To_Year_Last_Pos"},
    };
    ARuleMaker maker;
    // Equal sizes plus a match for each listed name mean that the maps hold nothing else.
    ASSERT_EQ(maker.StdCheckFunctions.size(), std::size(check));
    ASSERT_EQ(maker.StdConvertFunctions.size(), std::size(convert));
    for (const Pair& p : check)
        EXPECT_EQ(maker.StdCheckFunctions[p.logic], p.function) << p.logic;
    for (const Pair& p : convert)
        EXPECT_EQ(maker.StdConvertFunctions[p.logic], p.function) << p.logic;

    // Registered in the order of the table.
    std::size_t c = 0, v = 0;
    // Each list has its own counter, so order is checked within checks and within conversions; how
    // the table mixes the two does not matter.
    for (const StdLogicName& name : kStdLogicNames) {
        const Pair& expected = name.convert ? convert[v++] : check[c++];
        EXPECT_STREQ(name.logic, expected.logic);
    }
}

TEST(ARule, BuildFunctionName)
{
    struct Case {
        uint32_t kind;
        const char* functionName;
    };
    // With several kinds the first of check, fill, convert wins: RULE_CHECK | RULE_FILL gives
    // usrChk, RULE_FILL | RULE_CONVERT gives usrFil. Without RULE_USER baseName is taken as it is.
    // RULE_USER alone yields no name, so the earlier one must be wiped.
    const Case cases[] = {
        {RULE_CHECK, "stdChk_Cmp_Dates"},
        {RULE_USER | RULE_CHECK, "ZP12_usrChk_CheckInn"},
        {RULE_USER | RULE_FILL, "ZP12_usrFil_CheckInn"},
        {RULE_USER | RULE_CONVERT, "ZP12_usrCnv_CheckInn"},
        {RULE_USER | RULE_CHECK | RULE_FILL, "ZP12_usrChk_CheckInn"},
        {RULE_USER | RULE_FILL | RULE_CONVERT, "ZP12_usrFil_CheckInn"},
        {RULE_USER, ""},
    };
    for (const Case& c : cases) {
        ARule rule;
        rule.formId = "ZP12";
        rule.baseName = c.kind & RULE_USER ? "CheckInn" : "stdChk_Cmp_Dates";
        rule.functionName = "ZP12_usrChk_Earlier"; // left by the rule made before
        rule.kind = c.kind;
        rule.BuildFunctionName();
        EXPECT_EQ(rule.functionName, c.functionName) << std::hex << c.kind;
        std::string called;
        rule.GetFunctionName(called);
        // GetFunctionName falls back to baseName when functionName is empty. In this table that
        // happens for RULE_USER alone, whose baseName is CheckInn, hence the fixed text.
        EXPECT_EQ(called, *c.functionName ? c.functionName : "CheckInn") << std::hex << c.kind;
    }

    ARule field;
    field.baseName = "stdChk_notEmpty";
    std::string called;
    field.GetFunctionName(called);
    EXPECT_EQ(called, "stdChk_notEmpty") << "a field rule has no function name of its own";
}

TEST(ARule, ClearKeepsWhatEveryMakerSetsAnew)
{
    ARule rule;
    rule.kind = RULE_USER | RULE_CHECK;
    rule.form = 7;
    rule.formId = "ZP12";
    rule.id = "CheckInn(1)";
    rule.baseName = "CheckInn";
    rule.functionName = "ZP12_usrChk_CheckInn";
    rule.AddField({"Inn", 0x1});
    rule.parameters = {"1"};
    rule.eventFields = {{"Inn", 0x100}};
    rule.message = "bad";
    rule.events = EV_FIELD_KILL_FOCUS;

    ARule expected;
    // Copied before Clear runs, so a Clear that touched the kind would be caught. Members not set
    // on this object are those Clear must return to their defaults.
    expected.kind = rule.kind;
    expected.form = 7;
    expected.formId = "ZP12";
    expected.baseName = "CheckInn";
    expected.functionName = "ZP12_usrChk_CheckInn";
    rule.Clear();
    EXPECT_EQ(rule, expected);
}

TEST(ARule, FieldsAndQualifiedNames)
{
    ARule rule;
    rule.formId = "ZP12";
    // Date2 goes in twice: AddField keeps duplicates, and FindField returns the first of them,
    // index 1.
    rule.AddField({"Date1", 0x1});
    rule.AddField({"Date2", 0x1001});
    rule.AddField({"Date2", 0x2});
    ASSERT_EQ(rule.FieldCount(), 3);

    std::string text = "kept";
    rule.FieldName(1, text);
    EXPECT_EQ(text, "Date2");
    // Index 3 is one past the end: the output is emptied, not left with the name from the call
    // before. QualifiedFieldName does the same and adds no bare form prefix.
    rule.FieldName(3, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(rule.FieldFlags(1), 0x1001u);
    EXPECT_EQ(rule.FieldFlags(-1), ARule::kNoField);
    EXPECT_EQ(rule.FieldFlags(3), ARule::kNoField);
    EXPECT_EQ(rule.FindFieldWithFlag(0x1000), 1);
    EXPECT_EQ(rule.FindFieldWithFlag(0x2), 2);
    EXPECT_EQ(rule.FindFieldWithFlag(0x10000), -1);
    EXPECT_EQ(rule.FindField("Date2"), 1);
    EXPECT_EQ(rule.FindField("date2"), -1);

    rule.QualifiedFieldName(0, text);
    EXPECT_EQ(text, "ZP12.Date1");
    text = "kept";
    rule.QualifiedFieldName(3, text);
    EXPECT_EQ(text, "");
    rule.QualifiedName("Sum", text);
    EXPECT_EQ(text, "ZP12.Sum");

    ARule copy = rule;
    copy.fields[0].name = "Other";
    EXPECT_EQ(rule.fields[0].name, "Date1") << "copies share no list";
}

TEST(ARuleMaker, SetFormTakesTheFormIdOfTheForm)
{
    KorvatHandle form = KorvatNew();
    ASSERT_NE(form, 0u);
    // Read first so that writing the record back changes nothing but the two IDs.
    tagKorvatInfo info{};
    KorvatGetInfo(form, &info);

    struct Case {
        const char* pageId; // 16 bytes when full, without a NUL
        const char* formId;
    };
    const Case cases[] = {
        {"ZP12", "ZP12"},
        {"ZP_DET_06_PAGE_1", "ZP_DET_06_PAGE_1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The zeros end a short ID, while ZP_DET_06_PAGE_1 fills all 16 bytes. Reading past them
        // would pick up the X bytes of docId and fail the comparison.
        std::memset(info.pageId, 0, sizeof info.pageId);
        std::memcpy(info.pageId, c.pageId, std::strlen(c.pageId));
        std::memset(info.docId, 'X', sizeof info.docId); // follows pageId in the record
        KorvatSetInfo(form, &info);

        ARuleMaker maker;
        maker.SetForm(form);
        std::string formId;
        maker.GetFormId(formId);
        EXPECT_EQ(formId, c.formId);
        EXPECT_EQ(maker.rule.form, form);
        maker.LookUpLogicName("CheckInn");
        // Added with |= to keep the RULE_USER bit from the look-up; without that bit the name
        // would be plain baseName. An empty form ID still gives a name, _usrChk_CheckInn.
        maker.rule.kind |= RULE_CHECK;
        maker.rule.BuildFunctionName();
        EXPECT_EQ(maker.rule.functionName, std::string(c.formId) + "_usrChk_CheckInn");
    }
    EXPECT_EQ(KorvatClose(&form), 1);
}

} // namespace
