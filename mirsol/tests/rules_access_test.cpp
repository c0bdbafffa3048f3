/*
 * Checks how rules are collected from forms and then picked out by filters. An access holds a list
 * of rules; SelectRules sets the filters and gives the first matching position, Next gives the
 * following ones, and Get turns a position into a rule. Positions start at 1, so 0 can mean the
 * end. The first tests use rules made by hand, and the later ones build them from forms and
 * dependency files in scratch folders, for one form and for a set of pages.
 */
#include "access/rules_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_testing.h"

namespace {

using mirsol_testing::FileForm;

// An access over a list of rules made by hand.
class ListAccess : public CKorvatRulesAccess {
public:
    // Fills the inherited list directly, so a selection can be tested without BuildRules or a
    // form.
    explicit ListAccess(ARuleList list) { rules = std::move(list); }
};

ARule Rule(uint32_t kind, int fields, uint32_t events)
{
    ARule rule;
    rule.kind = kind;
    rule.events = events;
    // The fields are named F0, F1 and so on with no flags, since these tests depend only on how
    // many there are.
    for (int i = 0; i < fields; ++i)
        rule.AddField({"F" + std::to_string(i), 0});
    return rule;
}

// The positions a selection walks through, each checked against Get.
std::vector<int32_t> Selected(IRulesAccess& access, int32_t flags, int32_t events)
{
    std::vector<int32_t> positions;
    // The access itself remembers the filters and its place, so two walks over one access cannot
    // be interleaved. The walk ends at position 0.
    for (int32_t at = access.SelectRules(flags, events); at; at = access.Next(0)) {
        EXPECT_NE(access.Get(at), nullptr) << at;
        positions.push_back(at);
    }
    return positions;
}

std::vector<std::string> BaseNames(IRulesAccess& access)
{
    std::vector<std::string> names;
    // Flags of 0 set no filter and walk through the whole list, in the order in which the rules
    // were added.
    for (int32_t at = access.SelectRules(0, 0); at; at = access.Next(0))
        names.push_back(access.Get(at)->formId + ":" + access.Get(at)->baseName);
    return names;
}

TEST(RulesAccess, SelectsByConjunctionOfFilters)
{
    ListAccess access({
        Rule(RULE_CHECK, 1, 0x40),             // 1
        Rule(RULE_CONVERT, 1, 0x40),           // 2
        Rule(RULE_CHECK, 2, 0x4),              // 3
        Rule(RULE_CONVERT, 2, 0x10),           // 4
        Rule(RULE_FILL, 0, 0x10),              // 5
        Rule(RULE_CHECK | RULE_USER, 1, 0x40), // 6
        Rule(RULE_CHECK, 1, 0),                // 7
    });
    struct Case {
        int32_t flags, events;
        std::vector<int32_t> positions;
    };
    // The filters set in the flags must all hold: 0x54 asks for one field (0x4), convert (0x10)
    // and events (0x40), which leaves rule 2. The events argument counts only with 0x40, and one
    // shared bit is enough: 0x50 finds rule 2 by 0x40 and rule 4 by 0x10. 0x20 needs more than one
    // field, so rule 5 with none is in neither field group. 0x100 takes user rules and 0x200
    // leaves them out.
    const Case cases[] = {
        {0, 0x7FFF, {1, 2, 3, 4, 5, 6, 7}},
        {0x18, 0, {1, 3, 6, 7}},  // check wins over convert
        {0x24, 0, {1, 2, 6, 7}},  // one field wins over several
        {0x20, 0, {3, 4}},
        {0x40, 0, {}},            // no bit in common with no events
        {0x1, 0, {}},             // no filter at all selects nothing
        {0x1000, 0x40, {}},
        {0x40, 0x40, {1, 2, 6}},
        {0x54, 0x40, {2}},
        {0x68, 0x4, {3}},
        {0x100, 0, {6}},
        {0x208, 0, {1, 3, 7}},
        {0xC0, 0x10, {5}},
        {0x50, 0x50, {2, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Selected(access, c.flags, c.events), c.positions) << std::hex << c.flags << " " << c.events;

    EXPECT_EQ(access.Get(0), nullptr);
    EXPECT_EQ(access.Get(8), nullptr);
    ASSERT_NE(access.Get(7), nullptr);
    // Only rule 7 was made without events, so this shows that position 7 is the last entry and not
    // its neighbour.
    EXPECT_EQ(access.Get(7)->events, 0u) << "the last rule";
    EXPECT_EQ(access.Next(0), 0) << "past the end stays there";
}

TEST(RulesAccess, FlagFiltersAnswerWithTheBitsTheyFound)
{
    // The rule has several kinds at once, so each filter has to pick out its own bit. A caller may
    // test an answer only for zero or not zero: convert gives 2 and filling gives 8, while the
    // field filters give 1. For events the answer is the common part, 0x52 & 0x50 = 0x50.
    const ARule rule = Rule(RULE_CHECK | RULE_CONVERT | RULE_FILL | RULE_USER, 2, 0x52);
    EXPECT_EQ(AR_eq_convert().Accept(rule), 2);
    EXPECT_EQ(AR_eq_is_filling().Accept(rule), 8);
    EXPECT_EQ(AR_eq_user().Accept(rule), static_cast<int>(RULE_USER));
    EXPECT_EQ(AR_eq_no_user().Accept(rule), 0);
    EXPECT_EQ(AR_eq_events(0x50).Accept(rule), 0x50);
    EXPECT_EQ(AR_eq_field_number(2).Accept(rule), 1);
    EXPECT_EQ(AR_eq_no_unary().Accept(rule), 1);
}

class RulesAccessForms : public ::testing::Test {
protected:
    engine_testing::ScratchDir scratch;
    mirsol_testing::ConsoleLines console;
};

TEST_F(RulesAccessForms, FieldRulesComeFirstThenDependencyRules)
{
    FileForm form("ZP12", scratch.path().string());
    form.WriteGpd({"Id=STD_CMP_NUMBERS(1)", "Fields=F1,F2", "Flags=EA,T", "Parameters=>=", "Logic=IsCheck", "Error=1"},
                  {"Error1=Bad"});
    form.AddRequired("F1", true);
    // AddText returns a pointer to const, but deleting needs a writable atom, hence the cast. The
    // field asks for a check, so it would make a rule if it were still on the form.
    tagKorvatAtom* gone = const_cast<tagKorvatAtom*>(&form.AddText("Gone", [](tagKorvatText& r) { r.field.chk = 1; })->head);
    ASSERT_EQ(KorvatDeleteAtom(form.form, gone), 1);
    form.AddRequired("F3", false);

    CKorvatRulesAccess access;
    access.BuildRules(form.form);
    // The dependency file was written before the fields were added, yet its rule comes last: the
    // order depends on the kind of source, not on time.
    EXPECT_EQ(BaseNames(access), (std::vector<std::string>{"ZP12:stdChk_notEmpty", "ZP12:stdChk_notEmpty",
                                                           "ZP12:stdChk_Cmp_Numbers"}));
    EXPECT_EQ(access.Get(2)->fields[0].name, "F3") << "the deleted field makes no rule";
}

TEST_F(RulesAccessForms, AFormWithoutRulesSelectsNothing)
{
    FileForm form("ZP12", scratch.path().string());
    tagKorvatAtom* gone = const_cast<tagKorvatAtom*>(&form.AddText("F1", [](tagKorvatText& r) { r.field.chk = 1; })->head);
    ASSERT_EQ(KorvatDeleteAtom(form.form, gone), 1);
    CKorvatRulesAccess access;
    access.BuildRules(form.form);
    EXPECT_EQ(access.RuleCount(), 0u);
    // Flags of 0 are included because they accept any rule, so only an empty list can give 0 for
    // them.
    for (const int32_t flags : {0, 0x8, 0x40, 0x100})
        EXPECT_EQ(access.SelectRules(flags, 0x7F), 0) << flags;
    EXPECT_EQ(access.Get(1), nullptr);
}

TEST_F(RulesAccessForms, DependencyFileIsNamedByAPlainFormIdInTheFormsFolder)
{
    // Each form has a dependency file under its ID's name in its folder;
    // only a plain name is looked for.
    struct Case {
        const char* formId;
        bool folder;
        bool read;
    };
    // A dot inside an ID is allowed, as in ZP.21, but the name .. and a name with a colon are not.
    // The second ZP12 case differs from the first only in having no folder.
    const Case cases[] = {{"ZP12", true, true},  {"ZP12", false, false}, {"..", true, false},
                          {"a:b", true, false}, {"ZP.21", true, true},   {"ZP.21.x", true, true}};
    for (const Case& c : cases) {
        // A new folder for each case keeps a file written for an earlier one from being found.
        engine_testing::ScratchDir dir;
        FileForm form(c.formId, dir.path().string());
        if (!c.folder)
            KorvatSetPathName(form.form, "");
        // The file is written in the refused cases too, so a count of 0 means that it was not
        // looked for, not that it was missing.
        mirsol_testing::WriteText(dir.file(std::string(c.formId) + ".gpd"),
                                  mirsol_testing::GpdHead() +
                                      mirsol_testing::GpdText({"Id=STD_CMP_NUMBERS(1)", "Fields=A,B", "Logic=IsCheck"}));
        CKorvatRulesAccess access;
        access.BuildRules(form.form);
        EXPECT_EQ(access.RuleCount(), c.read ? 1u : 0u) << c.formId << " " << c.folder;
    }
    EXPECT_TRUE(IsPlainFileName("ZP_DET_06"));
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "c:"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
}

// Every page adds its form's rules; a page whose form ID an earlier page
// has (the reverse of an application, or one form on two pages) names its
// fields by the ID and its page index, and keeps its form ID for its own
// files; a page without a form ID names them by "_", as the PDF document
// names that page.
TEST_F(RulesAccessForms, PagesThatShareAFormIdAddTheirRulesUnderPageNamesOfTheirOwn)
{
    // Each form has its own folder, and only p2 gets a dependency file, so just one dependency
    // rule can appear.
    engine_testing::ScratchDir one, two, three, four;
    FileForm p1("P1", one.path().string()), again("P1", two.path().string()), p2("P2", three.path().string()),
        unnamed("", four.path().string());
    p1.AddRequired("Name", true);
    again.AddRequired("Other", true);
    p2.AddRequired("Name", true);
    p2.WriteGpd({"Id=STD_CMP_NUMBERS(1)", "Fields=Name,Name", "Logic=IsCheck"}, {});
    unnamed.AddRequired("Name", true);

    CKorvatRulesAccess_MultyPage access;
    // The same handle is added twice, to stand for one form on two pages; it must give its rules
    // both times.
    for (const KorvatHandle form : {p1.form, p1.form, again.form, p2.form, unnamed.form})
        access.AddPage(form);
    // The form ID stays P1 on all three pages that share it, and empty on the page without one;
    // only the qualified names below tell the pages apart.
    EXPECT_EQ(BaseNames(access), (std::vector<std::string>{"P1:stdChk_notEmpty", "P1:stdChk_notEmpty",
                                                           "P1:stdChk_notEmpty", "P2:stdChk_notEmpty",
                                                           "P2:stdChk_Cmp_Numbers", ":stdChk_notEmpty"}));
    std::vector<std::string> qualified;
    for (int32_t at = access.SelectRules(0, 0); at; at = access.Next(0)) {
        std::string name;
        access.Get(at)->QualifiedFieldName(0, name);
        qualified.push_back(name);
    }
    // The number after # is the page's index counted from 0, not a count of repeats: the third
    // page is P1#2. The dependency rule names its field twice, but only its first field is listed
    // here.
    EXPECT_EQ(qualified,
              (std::vector<std::string>{"P1.Name", "P1#1.Name", "P1#2.Other", "P2.Name", "P2.Name", "_.Name"}));
    // Rules 1 and 2 come from the two pages of p1, so the third is the first from the other form
    // with the same ID.
    EXPECT_EQ(access.Get(3)->form, again.form);
    // An empty ID becomes _, so the real ID _ at index 3 is already taken and becomes _#3. ZP21#1
    // keeps its name because the repeat of ZP21 is at index 2 and took ZP21#2.
    EXPECT_EQ(MirsolPageNames({"ZP21", "", "ZP21", "_", "", "ZP21#1"}),
              (std::vector<std::string>{"ZP21", "_", "ZP21#2", "_#3", "_#4", "ZP21#1"}));
}

} // namespace
