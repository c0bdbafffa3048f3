/*
 * Checks the rules that ARuleMaker derives from a form's own fields and marks, without any
 * dependency record. Most tests pass an edit function and a list of expected rules to the fixture,
 * which adds one edited text field to a new form, makes its rules and compares them in order.
 * Messages are compared with the message library, which the fixture loads before each test and
 * frees after it. The remaining tests cover button marks, refused input, the data length rule made
 * by a call of its own, and the two text helpers for alphabets and field names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp1251_text.h"
#include "rule_testing.h"
#include "rules/arule_maker.h"
#include "rules/rule_message.h"

namespace {

using mirsol_testing::RuleForm;
using Strings = std::vector<std::string>;

// What a field rule holds beyond the field, which every check and
// conversion names as its id, its one field and its one event field.
struct Made {
    std::string baseName;
    Strings parameters;
    // The low bits give the level: 0x3101 for an error, 0x3140 for a warning, 0x3102 for neither.
    // Conversions have only 0x100.
    uint32_t fieldFlags;
    int message; // library text number; 0 none
    uint32_t events;
};

class FieldRules : public ::testing::Test {
protected:
    // The folder must be set before the load. Without the library the message comparisons would
    // have no texts to tell apart.
    FieldRules()
    {
        SetMessageLibraryFolder(MESSAGE_LIBRARY_FOLDER);
        EXPECT_EQ(LoadMessageLibrary(), 1);
    }
    // Library and folder setting are shared by the whole process, so both are put back for the
    // tests that follow.
    ~FieldRules() override
    {
        FreeMessageLibrary();
        SetMessageLibraryFolder(nullptr);
    }

    // Makes the rules of one atom with a new maker and checks that the returned number equals the
    // rules added. A null atom fails the test but is still passed on, which gives an empty list.
    ARuleList Make(RuleForm& form, const tagKorvatAtom* atom)
    {
        ARuleMaker maker;
        maker.SetForm(form.form);
        ARuleList list;
        EXPECT_NE(atom, nullptr);
        const int made = maker.MakeFromField(form.form, atom, &list);
        EXPECT_EQ(made, static_cast<int>(list.size()));
        return list;
    }

    // The rules of a text field made by `edit`, checked against `expected`.
    void Expect(const std::function<void(tagKorvatText&)>& edit, const std::vector<Made>& expected,
                const char* alphabet = "", const std::string& id = "Field 1")
    {
        // A new form for each call, so the cases of a loop do not see one another's fields.
        RuleForm form;
        const ARuleList rules = Make(form, &form.AddText(id, edit, alphabet)->head);
        const std::string identifier = FieldIdentifier(id);
        // Must stop on a mismatch, as the loop indexes both lists.
        ASSERT_EQ(rules.size(), expected.size());
        for (std::size_t i = 0; i < rules.size(); ++i) {
            SCOPED_TRACE(expected[i].baseName);
            const ARule& rule = rules[i];
            const Made& want = expected[i];
            EXPECT_EQ(rule.baseName, want.baseName);
            EXPECT_EQ(rule.parameters, want.parameters);
            // The expected kind is read from the function's prefix, so the tables need not repeat
            // it.
            EXPECT_EQ(rule.kind, want.baseName.starts_with("stdCnv_") ? RULE_CONVERT : RULE_CHECK);
            EXPECT_EQ(rule.id, identifier);
            EXPECT_EQ(rule.fields, (std::vector<ARuleField>{{identifier, want.fieldFlags}}));
            EXPECT_EQ(rule.eventFields, (std::vector<ARuleField>{{identifier, 0x100}}));
            // Number 0 stands for no message, as with the conversions.
            EXPECT_EQ(rule.message, want.message ? std::string(RuleMessage(want.message)) : "");
            EXPECT_EQ(rule.events, want.events);
            EXPECT_EQ(rule.formId, "ZP12");
            EXPECT_EQ(rule.form, form.form);
            EXPECT_EQ(rule.functionName, "") << "field rules have no function name of their own";
        }
    }
};

TEST_F(FieldRules, NotEmptyLevelComesFromTheErrorAndWarningMasks)
{
    struct Case {
        uint32_t err, warn;
        int16_t recognizer;
        uint32_t flags;
    };
    // The error mask is looked at before the warning mask, so with both set the level is 0x3101.
    // Only the check's own bit counts: 0x2 in both masks leaves 0x3102. A recognizer of 0 adds
    // 0x80000000 whatever the level.
    const Case cases[] = {
        {0x1, 0x1, 1, 0x3101},     {0x1, 0x1, 0, 0x80003101}, {0x0, 0x1, 1, 0x3140},
        {0x0, 0x0, 2, 0x3102},     {0x2, 0x2, 1, 0x3102},     {0x0, 0x0, 0, 0x80003102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Expect(
            [&](tagKorvatText& f) {
                f.field.chk = 0x1;
                f.field.err = c.err;
                f.field.warn = c.warn;
                f.subtype = c.recognizer;
            },
            {{"stdChk_notEmpty", {}, c.flags, 3, 0x44}});
    }
}

TEST_F(FieldRules, LineAndLengthChecksTakeTheCountsThatAreSet)
{
    // A count of 0 means no limit, so minChars makes no rule here while the other three do. The
    // minimum of lines comes before the maximum.
    Expect(
        [](tagKorvatText& f) {
            f.field.chk = 0x8;
            f.minLines = 1;
            f.maxLines = 3;
            f.minChars = 0;
            f.maxChars = 40;
        },
        {{"stdChk_MinNumOfLines", {"1"}, 0x3102, 8, 0x40},
         {"stdChk_MaxNumOfLines", {"3"}, 0x3102, 7, 0x40},
         {"stdChk_MaxFieldLength", {"40"}, 0x3102, 6, 0x40}});
    // Counts are unsigned; the error bit of bad format sets the level.
    Expect(
        [](tagKorvatText& f) {
            f.field.chk = 0x8;
            f.field.err = 0x8;
            f.minChars = 2;
            // Stored in a signed 16-bit field but read as unsigned, so -1 becomes a limit of 65535
            // and not a missing one.
            f.maxChars = -1;
        },
        {{"stdChk_MinFieldLength", {"2"}, 0x3101, 5, 0x40}, {"stdChk_MaxFieldLength", {"65535"}, 0x3101, 6, 0x40}});
    // Without the bad-format check no count makes a rule.
    Expect(
        [](tagKorvatText& f) {
            // 0x4 asks for the alphabet check, and the alphabet is empty here, so neither that nor
            // the counts make a rule.
            f.field.chk = 0x4;
            f.minLines = 1;
            f.maxChars = 40;
        },
        {});
}

TEST_F(FieldRules, NumberAndDateRanges)
{
    struct Case {
        int8_t kind;
        int8_t bounds;
        std::vector<Made> expected;
    };
    // In the bounds, 0x01 switches on the low value and 0x02 the high one; the other stays an
    // empty text. Kinds 1 and 3 are numbers, kind 2 a date and kind 4 has no range. The top bit
    // switches the range off even with a bound set, as 0x81 shows. A date range passes its pattern
    // first, and INT32_MIN gives an empty text there.
    const std::vector<Case> cases = {
        {1, 0x02, {{"stdChk_Range_Number", {"", "-5"}, 0x3101, 1, 0x40}}},
        {3, 0x03, {{"stdChk_Range_Number", {"-2147483648", "-5"}, 0x3101, 1, 0x40}}},
        {1, 0x01, {{"stdChk_Range_Number", {"-2147483648", ""}, 0x3101, 1, 0x40}}},
        {1, static_cast<int8_t>(0x80), {}},
        {1, 0, {}},
        {4, 0x03, {}},
        {2, 0x01, {{"stdChk_Range_Date", {"dd.mm.yyyy", "", ""}, 0x3101, 1, 0x40}}},
        {2, static_cast<int8_t>(0x81), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.bounds));
        Expect(
            [&](tagKorvatText& f) {
                f.field.err = 0x2; // out of range is the level bit of both
                f.valueKind = static_cast<uint8_t>(c.kind);
                f.valueKind2 = static_cast<uint8_t>(c.bounds);
                // The smallest value shows that the number is written out without overflow, as
                // "-2147483648".
                f.rangeLow = INT32_MIN;
                f.rangeHigh = -5;
                std::memcpy(f.pattern, "dd.mm.yyyy", 10);
            },
            c.expected);
    }
}

TEST_F(FieldRules, AlphabetIsEscapedForARegularExpressionInAString)
{
    struct Case {
        const char* alphabet;
        const char* escaped;
    };
    // The result is read twice, first as a string and then as a regular expression. "-", "|" and
    // the square brackets therefore get two backslashes, of which the string leaves one, and a
    // backslash becomes four. The characters in the fourth case get one. Letters above 0x7F, the
    // dot, the apostrophe and the carriage return pass unchanged.
    const Case cases[] = {
        {"a-z", R"(a\\-z)"},
        {"|", R"(\\|)"},
        {"\\", R"(\\\\)"},
        {"\"$*^+{}?", R"(\"\$\*\^\+\{\}\?)"},
        {"[]", R"(\\[\\])"},
        {"\xC0\xFF.'\r", "\xC0\xFF.'\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeAlphabet(c.alphabet), c.escaped) << c.alphabet;

    // Through the form: the alphabet comes in code order.
    Expect([](tagKorvatText& f) { f.field.chk = 0x4; }, {{"stdChk_Alpha", {R"(\\-az)"}, 0x3102, 2, 0x40}}, "z-a");
    // An empty alphabet makes no rule even with the check switched on.
    Expect([](tagKorvatText& f) { f.field.chk = 0x4; }, {}, "");
}

TEST_F(FieldRules, FormatTextGivesADateOrAPatternCheck)
{
    struct Case {
        const char* format; // 16 bytes when full, without a NUL
        int8_t rangeKind;
        std::vector<Made> expected;
    };
    // A text that starts with "/" is a pattern. Its first and last characters are dropped without
    // a look at the last one, so "/ab" gives "a" and a lone "/" gives an empty pattern;
    // backslashes are doubled for the string. Other text is a date format, and makes a rule only
    // when the value kind is 2.
    const std::vector<Case> cases = {
        {R"(/\d+/)", 0, {{"stdChk_Format", {R"(\\d+)"}, 0x3102, 4, 0x44}}},
        {"/", 0, {{"stdChk_Format", {""}, 0x3102, 4, 0x44}}},
        {"/ab", 0, {{"stdChk_Format", {"a"}, 0x3102, 4, 0x44}}},
        {"dd.mm.yyyy", 0, {}},
        {"dd.mm.yyyy", 2, {{"stdChk_Date", {"dd.mm.yyyy"}, 0x3102, 4, 0x44}}},
        {R"(/\d\d.\d\d.\d\d/)", 1, {{"stdChk_Format", {R"(\\d\\d.\\d\\d.\\d\\d)"}, 0x3102, 4, 0x44}}}, // 16 bytes
        {"", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Expect(
            [&](tagKorvatText& f) {
                f.field.chk = 0x8;
                f.valueKind = static_cast<uint8_t>(c.rangeKind);
                // The pattern field has no room for a NUL after 16 characters, so the copy is cut
                // to the field and a full one ends without it.
                std::memcpy(f.pattern, c.format, std::min(std::strlen(c.format), sizeof f.pattern));
            },
            c.expected);
    }
}

TEST_F(FieldRules, ConversionCodes)
{
    const char* const functions[] = {"stdCnv_To_Upper",    "stdCnv_To_Lower", "stdCnv_To_Title",
                                     "stdCnv_RomanDigits", "stdCnv_Phone",    "stdCnv_To_Date"};
    // Codes count from 1, the table from 0. Code 6 appears here without a pattern and so without a
    // parameter; the next case gives it one.
    for (uint32_t code = 1; code <= 6; ++code)
        Expect([&](tagKorvatText& f) { f.conversion = code; }, {{functions[code - 1], {}, 0x100, 0, 0x40}});
    Expect(
        [](tagKorvatText& f) {
            f.conversion = 6;
            std::memcpy(f.pattern, "dd.mm.yy", 8);
        },
        {{"stdCnv_To_Date", {"dd.mm.yy"}, 0x100, 0, 0x40}});
    Expect([](tagKorvatText& f) { f.conversion = 7; }, {});
    // Codes outside 1 to 6 make no rule, up to the largest value, which would be -1 if read as
    // signed.
    Expect([](tagKorvatText& f) { f.conversion = 0xFFFFFFFF; }, {});
}

TEST_F(FieldRules, OneFieldGivesItsRulesInMakerOrder)
{
    // Switches on every maker at once to fix the order of the rules. The warning bit 0x4 belongs
    // to the alphabet check alone, so only that rule gets 0x3140. The field name at the end fills
    // all 16 characters and has a double blank inside, which must survive in the identifier.
    Expect(
        [](tagKorvatText& f) {
            f.field.chk = 0x1 | 0x4 | 0x8;
            f.field.warn = 0x4;
            f.conversion = 1;
            f.minLines = 1;
            f.maxLines = 2;
            f.minChars = 3;
            f.maxChars = 4;
            f.valueKind = 1;
            f.valueKind2 = 3;
            f.rangeLow = 10;
            f.rangeHigh = 20;
            std::memcpy(f.pattern, "/x/", 3);
        },
        {{"stdCnv_To_Upper", {}, 0x100, 0, 0x40},
         {"stdChk_notEmpty", {}, 0x3102, 3, 0x44},
         {"stdChk_MinNumOfLines", {"1"}, 0x3102, 8, 0x40},
         {"stdChk_MaxNumOfLines", {"2"}, 0x3102, 7, 0x40},
         {"stdChk_MinFieldLength", {"3"}, 0x3102, 5, 0x40},
         {"stdChk_MaxFieldLength", {"4"}, 0x3102, 6, 0x40},
         {"stdChk_Alpha", {"0"}, 0x3140, 2, 0x40},
         {"stdChk_Format", {"x"}, 0x3102, 4, 0x44},
         {"stdChk_Range_Number", {"10", "20"}, 0x3102, 1, 0x40}},
        "0", "Last  Name 16 ch");
}

TEST_F(FieldRules, DataLengthCheck)
{
    RuleForm form;
    // A limit of 0 makes no rule among the length checks, but the data length rule passes it on as
    // "0".
    const tagKorvatText* field = form.AddText("F", [](tagKorvatText& f) {
        f.field.chk = 0x8;
        f.maxChars = 0;
    });
    ARuleMaker maker;
    maker.SetForm(form.form);
    // Leaves its result in maker.rule instead of adding it to a list.
    ASSERT_EQ(maker.MakeDataLen(form.form, &field->head), 1);
    EXPECT_EQ(maker.rule.baseName, "stdChk_Data_Len");
    EXPECT_EQ(maker.rule.parameters, (Strings{"0", ""}));
    EXPECT_EQ(maker.rule.message, RuleMessage(9));
    EXPECT_EQ(maker.rule.fields[0].flags, 0x3102u);

    ARuleList list;
    EXPECT_EQ(maker.MakeFromField(form.form, &field->head, &list), 0) << "not one of the field makers";
}

TEST_F(FieldRules, ButtonsBySubmitMailAndReset)
{
    struct Case {
        const char* id;
        bool button;
        const char* submitTarget;
        const char* mailTarget;
        const char* baseName; // nullptr: no rule
        Strings parameters;
    };
    // The id must match by case and the mark must be a button. Submit keeps host and port of its
    // target and replaces the path, so "h:8080/abc" goes on with "h:8080"; a "?" after the port
    // makes no rule, nor does an empty target. Mail reads only the mail target, so an address
    // given as the submit target does not help. Reset needs no target.
    const std::vector<Case> cases = {
        {"Submit", true, "forms.example", nullptr, "stdFil_SubmitForm", {"http://forms.example/cgi-bin/getForm.cgi"}},
        {"Submit", true, "h:8080/abc", nullptr, "stdFil_SubmitForm", {"http://h:8080/cgi-bin/getForm.cgi"}},
        {"Submit", true, nullptr, nullptr, nullptr, {}},
        {"Submit", true, "", nullptr, nullptr, {}},
        {"Submit", true, "h:80?x", nullptr, nullptr, {}},
        {"Submit", false, "forms.example", nullptr, nullptr, {}},
        {"submit", true, "forms.example", nullptr, nullptr, {}},
        {"Mail", true, "forms.example", "office@forms.example", "stdFil_MailForm", {"mailto:office@forms.example"}},
        {"Mail", true, "office@forms.example", nullptr, nullptr, {}},
        {"Reset", true, nullptr, nullptr, "stdFil_ResetForm", {}},
        {"Reset", false, nullptr, nullptr, nullptr, {}},
        {"Clear", true, "forms.example", "a@b", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RuleForm form;
        form.SetTargets(c.submitTarget, c.mailTarget);
        const ARuleList rules = Make(form, form.AddMark(c.id, c.button));
        if (!c.baseName) {
            EXPECT_TRUE(rules.empty());
            continue;
        }
        ASSERT_EQ(rules.size(), 1u);
        const ARule& rule = rules[0];
        // Only Submit names itself as the rule's id and field. The others leave both empty and are
        // tied to the button by the event field alone.
        const bool submit = std::string(c.id) == "Submit";
        EXPECT_EQ(rule.kind, RULE_FILL);
        EXPECT_EQ(rule.baseName, c.baseName);
        EXPECT_EQ(rule.parameters, c.parameters);
        EXPECT_EQ(rule.events, EV_FIELD_CHANGE);
        EXPECT_EQ(rule.eventFields, (std::vector<ARuleField>{{c.id, 0x400}}));
        EXPECT_EQ(rule.id, submit ? c.id : "");
        const std::vector<ARuleField> fields = submit ? std::vector<ARuleField>{{c.id, 0}} : std::vector<ARuleField>{};
        EXPECT_EQ(rule.fields, fields);
        EXPECT_EQ(rule.message, "");
    }
}

TEST_F(FieldRules, OnlyTextFieldsAndMarksMakeRules)
{
    RuleForm form;
    tagKorvatDefaults d{};
    KorvatGetDefaults(form.form, &d);
    tagKorvatLabel label = d.label;
    // The label bears the id of a button, yet makes no rule. The copy takes the six letters
    // without a NUL; the rest of the id stays as the defaults have it.
    std::memcpy(label.head.id, "Submit", 6);
    const tagKorvatAtom* added = KorvatAddAtom(form.form, &label.head);
    EXPECT_TRUE(Make(form, added).empty());

    ARuleMaker maker;
    ARuleList list;
    const tagKorvatText* field = form.AddText("F", [](tagKorvatText& f) { f.field.chk = 0x1; });
    // Form, atom and list are each needed: a missing one gives 0 and adds nothing, even though the
    // field itself would make a rule.
    EXPECT_EQ(maker.MakeFromField(0, nullptr, nullptr), 0);
    EXPECT_EQ(maker.MakeFromField(form.form, &field->head, nullptr), 0);
    EXPECT_EQ(maker.MakeFromField(form.form, nullptr, &list), 0);
    EXPECT_EQ(maker.MakeFromField(0, &field->head, &list), 0);
    EXPECT_TRUE(list.empty());
}

TEST(FieldIdentifier, DropsTrailingSpacesAndKeepsSixteenCharacters)
{
    // Only blanks at the end are dropped; the leading one and those inside belong to the name.
    EXPECT_EQ(FieldIdentifier(" Last Name  "), " Last Name") << "as the documents name the field";
    EXPECT_EQ(FieldIdentifier("    "), "");
    // Eighteen letters are cut to the 16 that a field id holds.
    EXPECT_EQ(FieldIdentifier("ABCDEFGHIJKLMNOPQR"), "ABCDEFGHIJKLMNOP");
    // The length is given so that the text reaches past the NUL; the identifier ends there.
    EXPECT_EQ(FieldIdentifier(std::string_view("AB\0CD", 5)), "AB");
    EXPECT_EQ(FieldIdentifier("A\tB"), "A\tB") << "only spaces go";
}

} // namespace
