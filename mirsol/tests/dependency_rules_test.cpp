/*
 * Checks how ARuleMaker turns dependency records into rules. Most tests give a table of record
 * lines with the rule each should make; the fixture writes them into one GPD text, loads it, and
 * runs one maker over the records in order. Rules are matched to cases by position, so each case
 * must load as exactly one record. The last two tests go round the text: one adds a record built
 * by hand, the other drives the maker's naming steps directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpd_fixtures.h"
#include "rule_testing.h"
#include "rules/arule_maker.h"

namespace {

using mirsol_testing::GpdHead;
using mirsol_testing::GpdTest;
using mirsol_testing::GpdText;
using mirsol_testing::RuleForm;
using mirsol_testing::W;
using Strings = std::vector<std::string>;

// The parts of a rule that differ between cases. The constructor lets a case leave out the kind,
// which is then a check, and the function name.
struct Made {
    Made(std::string base, Strings params, uint32_t k = RULE_CHECK, std::string function = {})
        : baseName(std::move(base)), parameters(std::move(params)), kind(k), functionName(std::move(function))
    {
    }
    std::string baseName;
    Strings parameters;
    uint32_t kind;
    std::string functionName; // empty: the base name
};

struct Case {
    std::vector<std::string_view> block; // the record's lines after its Id line
    // Without a value the record must make no rule.
    std::optional<Made> made;
};

// Adds a form and the table handling to GpdTest. The form's ID is expected in each rule's formId
// and at the front of user function names.
class DependencyRules : public GpdTest {
protected:
    // Loads the records, one per case, each Id followed by its block, and
    // makes the rule of every record as the rules access does.
    std::vector<std::optional<ARule>> MakeAll(const std::vector<std::pair<std::string, Case>>& cases,
                                              std::initializer_list<std::string_view> errors = {})
    {
        // Head first, then the records each closed by a blank line, then the error texts under a
        // heading that is written even when there are none.
        std::string text = GpdHead();
        for (const auto& [id, c] : cases) {
            text += W("Id=" + id) + "\r\n";
            for (std::string_view line : c.block)
                text += W(line) + "\r\n";
            text += "\r\n";
        }
        text += GpdText({"[Errors]"}) + GpdText(errors);
        EXPECT_EQ(LoadText(text), 1);
        // The later comparison goes by index, so a record lost or split in loading would set rules
        // against the wrong cases.
        EXPECT_EQ(gpd.GetRecordCount(), static_cast<int>(cases.size()));

        std::vector<std::optional<ARule>> rules;
        // One maker serves all the records, hence the ResetRule before each: a rule must not
        // depend on the record made before it.
        ARuleMaker maker;
        maker.SetForm(form.form);
        for (int i = 0; i < gpd.GetRecordCount(); ++i) {
            ARuleList list;
            maker.ResetRule();
            const int made = maker.MakeFromDependency(&gpd, gpd.GetRecord(i), &list);
            // The maker returns the number of rules it added, and the list is new for each record.
            EXPECT_EQ(made, static_cast<int>(list.size()));
            // Only the first rule of a list is kept; an empty list becomes an empty optional, so
            // the result still has one entry per record.
            rules.push_back(list.empty() ? std::nullopt : std::optional<ARule>(list[0]));
        }
        return rules;
    }

    void Expect(const std::vector<std::pair<std::string, Case>>& cases)
    {
        const auto rules = MakeAll(cases);
        ASSERT_EQ(rules.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto& [id, c] = cases[i];
            SCOPED_TRACE(id);
            // Must stop the test on a mismatch, because the rule is dereferenced below.
            ASSERT_EQ(rules[i].has_value(), c.made.has_value());
            if (!c.made)
                continue;
            const ARule& rule = *rules[i];
            // The rule keeps the full Id, with any suffix in brackets, in Windows-1251.
            EXPECT_EQ(rule.id, W(id));
            EXPECT_EQ(rule.baseName, c.made->baseName);
            EXPECT_EQ(rule.parameters, c.made->parameters);
            EXPECT_EQ(rule.kind, c.made->kind);
            // An empty expected function name stands for the base name, which is what the standard
            // functions have.
            EXPECT_EQ(rule.functionName, c.made->functionName.empty() ? c.made->baseName : c.made->functionName);
            EXPECT_EQ(rule.formId, "ZP12");
        }
    }

    RuleForm form;
};

TEST_F(DependencyRules, ComparisonsTakeOneOperator)
{
    // The operator is put in script form: "<>" becomes "!=" and "=" becomes "==". Two operators,
    // as in "<;>", make no rule, while "--" makes one without parameters. In the first case field
    // B has the flag T, so its name follows the operator as a parameter. Date comparisons need a
    // value and a second token: "now" alone fails, but "now:~" makes a rule and drops the "~". A
    // second field selects the ComplexDates function.
    Expect({
        {"STD_CMP_NUMBERS(Sum)", {{"Fields=A,B", "Flags=E,T", "Parameters=>=", "Logic=IsCheck"},
                                  Made{"stdChk_Cmp_Numbers", {">=", "B"}}}},
        {"STD_CMP_NUMBERS(1)", {{"Fields=A,B", "Parameters=<>", "Logic=IsCheck"}, Made{"stdChk_Cmp_Numbers", {"!="}}}},
        {"STD_CMP_NUMBERS(2)", {{"Fields=A,B", "Parameters=<;>", "Logic=IsCheck"}, std::nullopt}},
        {"STD_CMP_NUMBERS(3)", {{"Fields=A,B", "Logic=IsCheck"}, Made{"stdChk_Cmp_Numbers", {}}}},
        {"STD_CMP_NUMBERS(4)", {{"Fields=A,B", "Parameters==", "Logic=IsCheck"}, Made{"stdChk_Cmp_Numbers", {"=="}}}},
        {"STD_CMP_NUMBERS(5)", {{"Fields=A,B", "Parameters=--", "Logic=IsCheck"}, Made{"stdChk_Cmp_Numbers", {}}}},
        {"STD_CMP_DATES(1)", {{"Fields=A", "Parameters=01.01.2000:<=", "Logic=IsCheck"},
                              Made{"stdChk_Cmp_Dates", {"01.01.2000", "<="}}}},
        {"STD_CMP_DATES(2)", {{"Fields=A,B", "Parameters=now !=", "Logic=IsCheck"},
                              Made{"stdChk_Cmp_ComplexDates", {"now", "!="}}}},
        {"STD_CMP_DATES(3)", {{"Fields=A", "Parameters=now", "Logic=IsCheck"}, std::nullopt}},
        {"STD_CMP_DATES(4)", {{"Fields=A", "Logic=IsCheck"}, std::nullopt}},
        {"STD_CMP_DATES(5)", {{"Fields=A", "Parameters=now:~", "Logic=IsCheck"}, Made{"stdChk_Cmp_Dates", {"now"}}}},
    });
}

TEST_F(DependencyRules, StandardChecksWithAGrammarOfTheirOwn)
{
    // A 64-character token ends the list: of "a,xxx...,b" only "a" remains, and the count before
    // it is "1".
    const std::string longToken(64, 'x');
    const std::string enumText = "Parameters=a," + longToken + ",b";
    // Number ranges here have no Logic line, so their kind is 0. They need two numbers and one
    // field, and the sign of "-1" is not kept. An enumeration puts the number of its values first,
    // so "a, b;c" gives "3", "a", "b", "c". For dates the number of fields picks the function: one
    // field takes the format whole, three take it in parts, with an empty text for a missing third
    // part, and two make no rule.
    Expect({
        {"STD_RANGE_NUMBER", {{"Fields=A", "Parameters=1:10"}, Made{"stdChk_Range_Number", {"1", "10"}, 0}}},
        {"STD_RANGE_NUMBER(1)", {{"Fields=A", "Parameters=-1:10"}, Made{"stdChk_Range_Number", {"1", "10"}, 0}}},
        {"STD_RANGE_NUMBER(2)", {{"Fields=A", "Parameters=5"}, std::nullopt}},
        {"STD_RANGE_NUMBER(3)", {{"Fields=A,B", "Parameters=1:10"}, std::nullopt}},
        {"STD_ENUM", {{"Fields=A", "Parameters=a, b;c", "Logic=IsCheck"}, Made{"stdChk_Enum", {"3", "a", "b", "c"}}}},
        {"STD_ENUM(1)", {{"Fields=A", "Logic=IsCheck"}, Made{"stdChk_Enum", {"0"}}}},
        {"STD_ENUM(2)", {{"Fields=A", enumText, "Logic=IsCheck"}, Made{"stdChk_Enum", {"1", "a"}}}},
        {"STD_ENUM(3)", {{"Fields=A,B", "Parameters=a", "Logic=IsCheck"}, std::nullopt}},
        {"STD_RANGE_DATE", {{"Fields=A", "Parameters=a;b;c", "Logic=IsCheck"}, std::nullopt}},
        {"STD_RANGE_DATE(1)", {{"Fields=D,M,Y", "Parameters=01.01.2000;31.12.2000 dd.mm.yyyy", "Logic=IsCheck"},
                               Made{"stdChk_Range_ComplexDate", {"01.01.2000", "31.12.2000", "dd.mm.yyyy"}}}},
        {"STD_DATE", {{"Fields=A", "Parameters=dd.mm.yyyy", "Logic=IsCheck"}, Made{"stdChk_Date", {"dd.mm.yyyy"}}}},
        {"STD_DATE(1)", {{"Fields=D,M,Y", "Parameters=dd/mm/yyyy", "Logic=IsCheck"},
                         Made{"stdChk_Complex_Date_Format", {"dd", "mm", "yyyy"}}}},
        {"STD_DATE(2)", {{"Fields=D,M,Y", "Parameters=dd.mm a b", "Logic=IsCheck"},
                         Made{"stdChk_Complex_Date_Format", {"dd", "mm", ""}}}},
        {"STD_DATE(3)", {{"Fields=D,M", "Parameters=dd.mm.yyyy", "Logic=IsCheck"}, std::nullopt}},
        {"STD_DATE(4)", {{"Fields=A", "Parameters=a b", "Logic=IsCheck"}, std::nullopt}},
        {"STD_YEAR", {{"Fields=A", "Parameters=yyyy", "Logic=IsCheck"}, Made{"stdChk_Year", {"yyyy"}}}},
        {"STD_YEAR(1)", {{"Fields=A", "Parameters=a b", "Logic=IsCheck"}, std::nullopt}},
    });
}

TEST_F(DependencyRules, OtherStandardNamesAndUserFunctions)
{
    // STD_DEL_SYMBOLS keeps its parameter text whole, blanks and separators included, where
    // STD_VOC splits the same text. Ids outside the standard names become user functions:
    // "CheckInn(x)" loses its suffix and gets the form ID and a part for the kind, giving
    // "ZP12_usrChk_CheckInn". The standard prefix is matched by case, so "std_voc" is a user
    // function. A check takes precedence over a filling, and a record with Status=Disabled still
    // makes its rule.
    Expect({
        {"STD_DEL_SYMBOLS", {{"Fields=A", "Parameters=x; y", "Logic=IsConvert"},
                             Made{"stdCnv_Del_Symbols", {"x; y"}, RULE_CONVERT}}},
        {"STD_VOC", {{"Fields=A", "Parameters=x; y", "Logic=IsCheck"}, Made{"stdChk_Voc", {"x", "y"}}}},
        {"STD_CALC_SUMM(S)", {{"Fields=S,A,B", "Flags=E,T,T", "Logic=IsConvert"},
                              Made{"stdCnv_Sum", {"A", "B"}, RULE_CONVERT}}},
        {"CheckInn(x)", {{"Fields=Inn", "Logic=IsCheck"},
                         Made{"CheckInn", {}, RULE_USER | RULE_CHECK, "ZP12_usrChk_CheckInn"}}},
        {"FillTown", {{"Fields=Town", "Logic=IsFilling,IsCheck"},
                      Made{"FillTown", {}, RULE_USER | RULE_CHECK, "ZP12_usrChk_FillTown"}}},
        {"Проверка_1", {{"Fields=Inn", "Logic=IsConvert"},
                        Made{W("Проверка_1"), {}, RULE_USER | RULE_CONVERT, W("ZP12_usrCnv_Проверка_1")}}},
        {"std_voc", {{"Fields=A", "Logic=IsFilling"}, Made{"std_voc", {}, RULE_USER | RULE_FILL, "ZP12_usrFil_std_voc"}}},
        {"Disabled", {{"Fields=A", "Logic=IsCheck", "Status=Disabled"},
                      Made{"Disabled", {}, RULE_USER | RULE_CHECK, "ZP12_usrChk_Disabled"}}},
    });
}

TEST_F(DependencyRules, AUserFunctionNameMustBeAnIdentifier)
{
    // The name is written into script as an identifier, so anything else must be refused: a
    // hyphen, a leading digit, an empty name before the bracket, a blank, "$", or quotes and
    // brackets. Cyrillic letters are allowed, as the test before shows, but "Ввод-2" fails on its
    // hyphen.
    const char* const names[] = {"bad-name(x)", "9lives", "(x)", "a b", "x$y", "a\");alert(1);//", "Ввод-2"};
    std::vector<std::pair<std::string, Case>> cases;
    for (const char* name : names)
        cases.push_back({name, {{"Fields=A", "Logic=IsCheck"}, std::nullopt}});
    Expect(cases);
    // One message per refused name, and none from the loading.
    EXPECT_EQ(console.lines.size(), std::size(names));
    for (const std::string& line : console.lines)
        EXPECT_NE(line.find("is not a function name"), std::string::npos) << line;
}

TEST_F(DependencyRules, FieldsEventsAndMessages)
{
    // The first two records share an Id but differ in Error, and the third asks for an error text
    // that is not in the list.
    const auto rules = MakeAll(
        {
            {"STD_VOC(a)",
             {{"Fields=A,,B", "Flags=EC,WZ,T", "Error=2", "Logic=IsCheck,OnSubmit,OnOpen", "EvFlds=A,B,C,D",
               "EvFlgs=A,B,D,G"},
              {}}},
            {"STD_VOC(a)", {{"Fields=A", "Error=1", "Logic=IsCheck"}, {}}},
            {"STD_VOC(b)", {{"Fields=A", "Error=7", "Logic=IsConvert,IsFilling"}, {}}},
        },
        {"Error1=First", "Error2=Second \"quoted\""});
    ASSERT_EQ(rules.size(), 3u);
    // The rules are dereferenced from here on, so all three must exist.
    ASSERT_TRUE(rules[0] && rules[1] && rules[2]);
    const ARule& first = *rules[0];
    // Runs of commas count as one: the third field has no name of its own.
    EXPECT_EQ(first.fields, (std::vector<ARuleField>{{"A", 0x1001}, {"B", 0x2002}, {"", 0x10000}}));
    // The nameless third field carries the flag T, so it still gives a parameter, an empty one.
    EXPECT_EQ(first.parameters, (Strings{""}));
    // Event flags go by position: A, B, D and G give 0x100, 0x200, 0x400 and 0x800.
    EXPECT_EQ(first.eventFields, (std::vector<ARuleField>{{"A", 0x100}, {"B", 0x200}, {"C", 0x400}, {"D", 0x800}}));
    // The field events come from EvFlgs, the last two from OnSubmit and OnOpen in Logic.
    EXPECT_EQ(first.events, EV_FIELD_KILL_FOCUS | EV_FIELD_GET_FOCUS | EV_FIELD_CHANGE | EV_FIELD_G | EV_FORM_SUBMIT |
                                EV_FORM_OPEN);
    EXPECT_EQ(first.message, "Second \"quoted\"");
    EXPECT_EQ(rules[1]->message, first.message) << "the message of the first record with the Id";
    EXPECT_EQ(rules[1]->eventFields, (std::vector<ARuleField>{{"A", 0x1}})) << "no EvFlds: the fields";
    EXPECT_EQ(rules[2]->message, "") << "no message 7";
    // A conversion takes precedence over a filling when Logic names both.
    EXPECT_EQ(rules[2]->kind, RULE_CONVERT);
}

TEST_F(DependencyRules, CountsAreHeldToTheRecord)
{
    // Built by hand so that the counts can disagree with the content, which loading a text would
    // not give. make_unique zeroes the record, so the parts not set below are empty.
    auto record = std::make_unique<tagGpdRecord>();
    std::strcpy(record->Id, "STD_VOC");
    std::strcpy(record->Fields, "A,B");
    record->FieldsCount = 1000;
    record->EvFldsCount = -5;
    record->Logic = GPD_LOGIC_CHECK;
    ASSERT_GE(gpd.AddRecord(*record, "message"), 0);

    ARuleMaker maker;
    ARuleList list;
    ASSERT_EQ(maker.MakeFromDependency(&gpd, gpd.GetRecord(0), &list), 1);
    // The count of 1000 is cut to the number of fields a record has room for. A negative
    // EvFldsCount is taken as no event fields.
    EXPECT_EQ(list[0].FieldCount(), kGpdMaxFields);
    EXPECT_TRUE(list[0].eventFields.empty());
    EXPECT_EQ(list[0].message, "message");

    // Each missing argument gives 0 and leaves the list as it was, which the size check after
    // these calls confirms.
    EXPECT_EQ(maker.MakeFromDependency(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(maker.MakeFromDependency(&gpd, gpd.GetRecord(0), nullptr), 0);
    EXPECT_EQ(maker.MakeFromDependency(nullptr, gpd.GetRecord(0), &list), 0);
    EXPECT_EQ(list.size(), 1u);
}

TEST(DependencyFunctionName, FormIdIsWrittenAsAnIdentifierPart)
{
    struct Case {
        const char* formId;
        const char* functionName;
    };
    // A character that cannot stand in an identifier becomes "$" and its two hex digits: "-" is
    // $2D, "." is $2E. A leading digit is written so too, and "12ZP" becomes "$312ZP". "$" itself
    // is written as $24, so a form ID that already reads "$312ZP" becomes "$24312ZP" and the two
    // stay apart.
    const Case cases[] = {
        {"ZP12", "ZP12_usrChk_U"},
        {"ZP-12", "ZP$2D12_usrChk_U"},
        {"ZP12.v2", "ZP12$2Ev2_usrChk_U"},
        {"12ZP", "$312ZP_usrChk_U"},
        {"$312ZP", "$24312ZP_usrChk_U"},
        {"", "_usrChk_U"},
    };
    for (const Case& c : cases) {
        RuleForm form(c.formId);
        ARuleMaker maker;
        maker.SetForm(form.form);
        // The lookup takes the base name U from the Id. The kind is added with |= to keep the bits
        // the lookup set, and must be there before the function name is built, as it selects
        // "usrChk".
        maker.LookUpLogicName("U(1)");
        maker.rule.kind |= RULE_CHECK;
        maker.rule.BuildFunctionName();
        EXPECT_EQ(maker.rule.functionName, c.functionName) << c.formId;
        EXPECT_EQ(maker.rule.formId, c.formId) << "the rule keeps the form ID itself";
    }
}

} // namespace
