/*
 * Builds script text from hand-made rules and compares it character for character with the
 * expected lines. Each rule goes through Build, whose return value is checked before the text is
 * read back with Text(). One table runs both the single-page and the multi-page writer, and its
 * texts are parsed together at the end. The second test feeds one writer a row of rules whose name
 * cannot be called and expects the call to be left out.
 */
#include "rules/arule_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_testing.h"

namespace {

using mirsol_testing::ScriptsParse;

// Script lines given one per element, each ended by a carriage return.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r";
    return text;
}

// functionName and formId stay empty, so the call is expected to use baseName and field names come
// out without a page prefix. Tests that need more change the returned rule.
ARule Check(std::vector<ARuleField> fields, const char* message = "M")
{
    ARule rule;
    rule.kind = RULE_CHECK;
    rule.baseName = "stdChk_notEmpty";
    rule.fields = std::move(fields);
    rule.message = message;
    return rule;
}

// Without its closing carriage return: Lines adds that in the table, the second test appends it by
// hand.
constexpr const char* kValuesF1 =
    "  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(\"F1\");";

struct Case {
    const char* name;
    ARule rule;
    bool multiPage;
    int result;
    std::string script;
};

TEST(ARuleScript, WritesTheLinesOfARule)
{
    ARule user = Check({{"A", 0x3140}});
    user.kind |= RULE_USER;
    user.baseName = "CheckInn";
    user.functionName = "ZP12_usrChk_CheckInn";
    // With no fields the single-page writer returns 0 and leaves out the Vals line, yet still
    // writes the call. The multi-page one writes an empty Array and returns 1.
    ARule paramsOnly = Check({});
    paramsOnly.kind = RULE_FILL;
    paramsOnly.baseName = "stdFil_ResetForm";
    paramsOnly.parameters = {"x"};
    // The first parameter bears the name of the rule's field and comes out as P1.F1, like the
    // field itself. In the second, > is written as an escape.
    ARule multi = Check({{"F1", 0x3101}});
    multi.formId = "P1";
    multi.baseName = "stdChk_Cmp_Numbers";
    multi.parameters = {"F1", ">="};
    ARule convert = Check({{"A", 0x100}, {"B", 0}});
    convert.kind = RULE_CONVERT | RULE_FILL;
    convert.baseName = "stdCnv_Sum";

    // The low flag bits decide the branch: 0x1 marks an error field, 0x2 a warning field, and
    // neither gives a bare call, as with 0x3140. One error field makes the whole message an error:
    // A with 0x1001 and B with 0x2 give MESSAGE_TYPE_ERROR, though B still gets caSetFieldWarning.
    // Warnings alone offer OK and Cancel and set no focus. CanSetFocus is written for 0x3101 but
    // not for 0x1001, so it hangs on the bits in which they differ, 0x2100.
    const std::vector<Case> cases = {
        {"error check", Check({{"F1", 0x3101}}), false, 1,
         Lines({kValuesF1,
                "  if (!stdChk_notEmpty(LumbrixTCTX.Vals)) {",
                "    caSetFieldError(\"F1\",\"M\");",
                "    switch(caMessage(\"M\",LumbrixTCTX.MESSAGE_TYPE_ERROR,LumbrixTCTX.BUTTONGROUP_OK)) {",
                "      case LumbrixTCTX.BUTTONTYPE_OK:LumbrixTCTX.CanSetFocus=(\"F1\");   caSetFocus(\"F1\"); return false;",
                "      case LumbrixTCTX.BUTTONTYPE_CANCEL: break;",
                "      default: return false;",
                "    }",
                "  }",
                "  else {",
                "  caSetFieldNoErr(\"F1\");",
                "  }"})},
        {"silent check", Check({{"F1", 0x3140}}), false, 1,
         Lines({kValuesF1, "  stdChk_notEmpty(LumbrixTCTX.Vals);"})},
        {"error and warning", Check({{"A", 0x1001}, {"B", 0x2}}), false, 1,
         Lines({"  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(\"A\",\"B\");",
                "  if (!stdChk_notEmpty(LumbrixTCTX.Vals)) {",
                "    caSetFieldError(\"A\",\"M\");",
                "    caSetFieldWarning(\"B\",\"M\");",
                "    switch(caMessage(\"M\",LumbrixTCTX.MESSAGE_TYPE_ERROR,LumbrixTCTX.BUTTONGROUP_OK)) {",
                "      case LumbrixTCTX.BUTTONTYPE_OK: caSetFocus(\"A\"); return false;",
                "      case LumbrixTCTX.BUTTONTYPE_CANCEL: break;",
                "      default: return false;",
                "    }",
                "  }",
                "  else {",
                "  caSetFieldNoErr(\"A\");",
                "  caSetFieldNoErr(\"B\");",
                "  }"})},
        {"warning", Check({{"W", 0x2}, {"X", 0x3102}}), false, 1,
         Lines({"  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(\"W\",\"X\");",
                "  if (!stdChk_notEmpty(LumbrixTCTX.Vals)) {",
                "    caSetFieldWarning(\"W\",\"M\");",
                "    caSetFieldWarning(\"X\",\"M\");",
                "    switch(caMessage(\"M\",LumbrixTCTX.MESSAGE_TYPE_WARNING,LumbrixTCTX.BUTTONGROUP_OK_CANCEL)) {",
                "      case LumbrixTCTX.BUTTONTYPE_OK:return false;",
                "      case LumbrixTCTX.BUTTONTYPE_CANCEL: break;",
                "      default: return false;",
                "    }",
                "  }",
                "  else {",
                "  caSetFieldNoErr(\"W\");",
                "  caSetFieldNoErr(\"X\");",
                "  }"})},
        {"parameters without fields", paramsOnly, false, 0,
         Lines({"  cpClearParameters();", "  cpSetParameter(0,\"x\");", "  stdFil_ResetForm(LumbrixTCTX.Vals);"})},
        {"parameters without fields, pages", paramsOnly, true, 1,
         Lines({"  cpClearParameters();", "  cpSetParameter(0,\"x\");",
                "  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array();",
                "  stdFil_ResetForm(LumbrixTCTX.Vals);"})},
        {"user function", user, false, 1,
         Lines({"  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(\"A\");",
                "  ZP12_usrChk_CheckInn(LumbrixTCTX.Vals);"})},
        {"conversion first", convert, false, 1,
         Lines({"  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(\"A\",\"B\");",
                "  stdCnv_Sum(LumbrixTCTX.Vals);"})},
        {"pages", multi, true, 1,
         Lines({"  cpClearParameters();",
                "  cpSetParameter(0,\"P1.F1\");",
                "  cpSetParameter(1,\"\\x3E=\");",
                "  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(\"P1.F1\");",
                "  if (!stdChk_Cmp_Numbers(LumbrixTCTX.Vals)) {",
                "    caSetFieldError(\"P1.F1\",\"M\");",
                "    switch(caMessage(\"M\",LumbrixTCTX.MESSAGE_TYPE_ERROR,LumbrixTCTX.BUTTONGROUP_OK)) {",
                "      case LumbrixTCTX.BUTTONTYPE_OK:LumbrixTCTX.CanSetFocus=(\"P1.F1\");   caSetFocus(\"P1.F1\"); return "
                "false;",
                "      case LumbrixTCTX.BUTTONTYPE_CANCEL: break;",
                "      default: return false;",
                "    }",
                "  }",
                "  else {",
                "  caSetFieldNoErr(\"P1.F1\");",
                "  }"})},
    };
    std::vector<std::string> scripts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ARuleScript single;
        ARuleScript_MultyPage pages;
        // Calls go through the base type, so whatever sets the multi-page writer apart must work
        // through an ARuleScript reference. Both writers are new in each round, so no text carries
        // over.
        ARuleScript& script = c.multiPage ? pages : single;
        EXPECT_EQ(script.Build(&c.rule), c.result);
        EXPECT_EQ(script.Text(), c.script);
        scripts.push_back(script.Text());
    }
    EXPECT_TRUE(ScriptsParse(scripts));
}

TEST(ARuleScript, WritesNoCallThatIsNotAFunctionName)
{
    // One rule and one writer serve the whole table, so expecting just the Vals line each time
    // also shows that Build starts from an empty text.
    ARule rule = Check({{"F1", 0x3101}});
    ARuleScript script;
    struct Case {
        uint32_t kind;
        const char* baseName;
        const char* functionName;
    };
    // A filled functionName replaces baseName even when it is bad: the fourth rule has a callable
    // baseName and still gets no call. In the last one a carriage return spoils the name; written
    // out, it would end the script line in the middle of the call.
    const Case cases[] = {
        {0, "stdChk_notEmpty", ""},                          // no kind the body knows
        {RULE_USER, "U", ""},                                // an author's function of no kind
        {RULE_CHECK, "", ""},                                // nothing to call
        {RULE_CHECK, "stdChk_notEmpty", "a(1);b"},           // not a name
        {RULE_CHECK | RULE_USER, "U", "9_usrChk_U"},         // begins with a digit
        {RULE_FILL, "stdFil_x\r", ""},
    };
    for (const Case& c : cases) {
        rule.kind = c.kind;
        rule.baseName = c.baseName;
        rule.functionName = c.functionName;
        EXPECT_EQ(script.Build(&rule), 0) << c.baseName << c.functionName;
        EXPECT_EQ(script.Text(), std::string(kValuesF1) + "\r") << c.baseName << c.functionName;
    }
    // A null rule is accepted: it returns 0 and must also clear the text left by the last case.
    EXPECT_EQ(script.Build(nullptr), 0);
    EXPECT_EQ(script.Text(), "");
}

} // namespace
