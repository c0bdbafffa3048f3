// The event handlers of a form and of a document's pages: golden texts,
// acorn, and the handlers run in node against a recording run time.

#include "compile/handler_strategies.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <common/js_text.h>

#include "access/rules_access.h"
#include "compile_testing.h"

namespace {

using mirsol_testing::CrLines;
using mirsol_testing::FileForm;
using mirsol_testing::Hex;
using mirsol_testing::Pieces;
using mirsol_testing::ProgramsParse;
using mirsol_testing::RunHandlers;
using mirsol_testing::W;

// Begins at the left margin while kBox is indented by two spaces. The golden texts are compared
// byte for byte, so the difference has to stay.
const std::string kLamp = "LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_LAMP;";
const std::string kBox = "  LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_BOX;";

// Expected text of a function that picks a field's handler by id. Without cases the whole switch
// is absent, not empty. Each case passed in brings its own indent and closing carriage return.
std::string Dispatcher(const std::string& name, const std::string& cases = {})
{
    return CrLines({"function " + name + "(id) {", "  var flag = true;", kLamp}) +
           (cases.empty() ? "" : "  switch (id) {\r" + cases + "  }\r") + CrLines({"  return flag;", "};"});
}

// The head is taken as a whole line, so that a caller can add a page prefix to the function name.
// The body must end in a carriage return, or the return statement would join its last line.
std::string FormHandler(const std::string& head, const std::string& body = {}, bool box = false)
{
    return head + "\r" + (box ? kBox : kLamp) + "\r" + body + CrLines({"  return true;", "};"});
}

// The script of a required-value check on one field that marks the field,
// shows `message` and sends the focus back to it.
std::string RequiredScript(const std::string& field, const std::string& message)
{
    // Field and message are put between quotes as they stand, so callers pass only texts that need
    // no escaping. In the script, OK stores the field in CanSetFocus and returns false, while
    // CANCEL breaks out of the switch and lets the rules after this one run.
    const std::string f = "\"" + field + "\"", m = "\"" + message + "\"";
    return CrLines({
        "  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(" + f + ");",
        "  if (!stdChk_notEmpty(LumbrixTCTX.Vals)) {",
        "    caSetFieldError(" + f + "," + m + ");",
        "    switch(caMessage(" + m + ",LumbrixTCTX.MESSAGE_TYPE_ERROR,LumbrixTCTX.BUTTONGROUP_OK)) {",
        "      case LumbrixTCTX.BUTTONTYPE_OK:LumbrixTCTX.CanSetFocus=(" + f + ");   caSetFocus(" + f + "); return false;",
        "      case LumbrixTCTX.BUTTONTYPE_CANCEL: break;",
        "      default: return false;",
        "    }",
        "  }",
        "  else {",
        "  caSetFieldNoErr(" + f + ");",
        "  }",
    });
}

// The opening lines hold the focus on a field that failed. With CanSetFocus at F1, the handler of
// another field returns false before its rules; F1's own handler clears the value and checks
// again.
std::string FieldHandler(const std::string& function, const std::string& key, const std::string& body)
{
    return CrLines({"function " + function + "() {",
                    "  if ( LumbrixTCTX.CanSetFocus!=null && LumbrixTCTX.CanSetFocus!=\"" + key + "\") return false;",
                    "  LumbrixTCTX.CanSetFocus=null;"}) +
           body + "};\r";
}

// Rewinds before reading, so it can be called after each compile of the same strategy. The strings
// are copied into the result, which stays valid when the strategy compiles again.
Pieces AllPieces(ICompileStrategy& strategy)
{
    Pieces pieces;
    strategy.SetFirstPiece();
    std::string name, text;
    while (strategy.GetNextPiece(&name, &text))
        pieces.emplace_back(name, text);
    return pieces;
}

// Fills the inherited rules directly, so a test can hand the strategy a list in a chosen order
// without building forms or a dependency file.
class ListAccess : public CKorvatRulesAccess {
public:
    explicit ListAccess(ARuleList list) { rules = std::move(list); }
};

// The folder belongs to this base class, so it exists before the members of derived fixtures that
// keep their form files in it and is destroyed after them.
class HandlerStrategy : public ::testing::Test {
protected:
    engine_testing::ScratchDir scratch;
    mirsol_testing::ConsoleLines console;
};

TEST_F(HandlerStrategy, AFormWithoutRulesHasTheSevenHandlersAlone)
{
    const std::string empty = Dispatcher("ceOnFieldKillFocus") + Dispatcher("ceOnFieldGetFocus") +
                              Dispatcher("ceOnFieldChange") + FormHandler("function ceOnFormOpen() {") +
                              FormHandler("function ceOnFormClose() {") +
                              FormHandler("function ceOnFormSubmit() {", {}, true) +
                              FormHandler("function ceOnFormClear() {");
    ListAccess none({});
    // One strategy serves both compiles on purpose: pieces left over from the first would show up
    // in the second comparison. A null access must give the same text as an empty list.
    CKorvatCompileStrategy strategy;
    EXPECT_EQ(strategy.Compile(&none), 1);
    EXPECT_EQ(AllPieces(strategy), (Pieces{{"!Handlers", empty}}));
    EXPECT_EQ(strategy.Compile(nullptr), 1);
    EXPECT_EQ(AllPieces(strategy), (Pieces{{"!Handlers", empty}})) << "a compile replaces the pieces";
    EXPECT_TRUE(ProgramsParse({empty}));
}

// Form ZP12: a required field F1, and a comparison of F1 with F2 from its
// dependency file, compiled as the HTML export does.
class Zp12 : public HandlerStrategy {
protected:
    Zp12() : form("ZP12", scratch.path().string()) { mirsol_testing::MakeZp12(form); }
    FileForm form;
};

TEST_F(Zp12, CompilesTheFormIntoItsHandlers)
{
    const std::string required = W("Поле должно быть заполнено");
    const std::string sum = W("Сумма не сходится");
    // The > of the parameter is written as the escape \x3E, which JavaScript reads back as the
    // same character; the run in the next test receives >=. Unlike the required check, OK here
    // only returns false and leaves the focus alone.
    const std::string compare = CrLines({
        "  cpClearParameters();",
        "  cpSetParameter(0,\"\\x3E=\");",
        "  cpSetParameter(1,\"F2\");",
        "  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(\"F1\",\"F2\");",
        "  if (!stdChk_Cmp_Numbers(LumbrixTCTX.Vals)) {",
        "    caSetFieldError(\"F1\",\"" + sum + "\");",
        "    switch(caMessage(\"" + sum + "\",LumbrixTCTX.MESSAGE_TYPE_ERROR,LumbrixTCTX.BUTTONGROUP_OK)) {",
        "      case LumbrixTCTX.BUTTONTYPE_OK:return false;",
        "      case LumbrixTCTX.BUTTONTYPE_CANCEL: break;",
        "      default: return false;",
        "    }",
        "  }",
        "  else {",
        "  caSetFieldNoErr(\"F1\");",
        "  caSetFieldNoErr(\"F2\");",
        "  }",
    });
    // F1's required check appears twice, inside the submit handler and at the start of F1's own
    // handler. The comparison with F2 runs only when F1 loses the focus, and F2 gets no case of
    // its own.
    const std::string handlers =
        Dispatcher("ceOnFieldKillFocus", "    case \"F1\": flag=OnF1KillFocus(); break;\r") +
        Dispatcher("ceOnFieldGetFocus") + Dispatcher("ceOnFieldChange") + FormHandler("function ceOnFormOpen() {") +
        FormHandler("function ceOnFormClose() {") +
        FormHandler("function ceOnFormSubmit() {", RequiredScript("F1", required), true) +
        FormHandler("function ceOnFormClear() {");
    const std::string f1 = FieldHandler("OnF1KillFocus", "F1", RequiredScript("F1", required) + compare);

    const mirsol_testing::HtmlRun run = mirsol_testing::HtmlSequence(form.form);
    EXPECT_EQ(run.script, handlers + f1);
    EXPECT_TRUE(run.user.empty());
    // The pieces are parsed one by one as well as joined, so a brace left open in one cannot be
    // closed by the next.
    EXPECT_TRUE(ProgramsParse({run.script, handlers, f1}));
}

TEST_F(Zp12, HandlersRunTheRulesOfTheirField)
{
    const std::string script = mirsol_testing::HtmlSequence(form.form).script;
    const std::string f1 = Hex("F1"), required = Hex(W("Поле должно быть заполнено"));
    // The object gives the result that each stubbed check returns. The comparison would pass, yet
    // it must not be called: the failed required check returns false before reaching it.
    const auto failing = RunHandlers(script, R"({"stdChk_notEmpty": false, "stdChk_Cmp_Numbers": true})",
                                     {"ceOnFieldKillFocus('F1')", "ceOnFormSubmit()", "ceOnFieldKillFocus('F2')"});
    // Strings are recorded in hex and other values after a #. In event 2 the dispatcher finds no
    // case for F2, so flag keeps its initial true and no rule is called.
    EXPECT_EQ(failing, (std::vector<std::string>{
                           "event 0",
                           "stdChk_notEmpty|" + f1,
                           "caSetFieldError|" + f1 + "|" + required,
                           "caMessage|" + required + "|" + Hex("ERROR") + "|" + Hex("OK"),
                           "caSetFocus|" + f1,
                           "result|#false",
                           "CanSetFocus|" + f1,
                           "event 1",
                           "stdChk_notEmpty|" + f1,
                           "caSetFieldError|" + f1 + "|" + required,
                           "caMessage|" + required + "|" + Hex("ERROR") + "|" + Hex("OK"),
                           "caSetFocus|" + f1,
                           "result|#false",
                           "CanSetFocus|" + f1,
                           "event 2",
                           "result|#true",
                       }));
    // With both checks passing, the handler runs to its end. The dispatcher assigns the missing
    // return value to flag, which replaces the initial true with undefined.
    const auto passing = RunHandlers(script, R"({"stdChk_notEmpty": true, "stdChk_Cmp_Numbers": true})",
                                     {"ceOnFieldKillFocus('F1')"});
    EXPECT_EQ(passing, (std::vector<std::string>{
                           "event 0",
                           "stdChk_notEmpty|" + f1,
                           "caSetFieldNoErr|" + f1,
                           "cpClearParameters",
                           "cpSetParameter|#0|" + Hex(">="),
                           "cpSetParameter|#1|" + Hex("F2"),
                           "stdChk_Cmp_Numbers|" + f1 + "|" + Hex("F2"),
                           "caSetFieldNoErr|" + f1,
                           "caSetFieldNoErr|" + Hex("F2"),
                           "result|#undefined", // a field handler returns nothing when it passes
                           "CanSetFocus|#null",
                       }));
}

// Base name and function name are the same, so a test can find the rule in the script by the name
// it gave. The form is P1 for each rule built here.
ARule Scripted(uint32_t kind, const char* base, std::vector<ARuleField> fields, std::vector<ARuleField> eventFields,
               uint32_t events)
{
    ARule rule;
    rule.kind = kind;
    rule.baseName = rule.functionName = base;
    rule.fields = std::move(fields);
    rule.eventFields = std::move(eventFields);
    rule.events = events;
    rule.formId = "P1";
    return rule;
}

// The name of each function a field handler calls, in order.
std::vector<std::string> Calls(const std::string& text)
{
    std::vector<std::string> calls;
    // From each argument list the inner loop walks back to a space or an exclamation mark: in "if
    // (!chkOne(LumbrixTCTX.Vals))" it stops after the mark and yields chkOne. In "if
    // (LumbrixTCTX.Vals)" a space stands right before the bracket, so start equals at and nothing
    // is added. The ++at moves off the match, or find would return it forever.
    for (std::size_t at = 0; (at = text.find("(LumbrixTCTX.Vals)", at)) != std::string::npos; ++at) {
        std::size_t start = at;
        while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '!')
            --start;
        if (start < at) // not the test "if (LumbrixTCTX.Vals)"
            calls.push_back(text.substr(start, at - start));
    }
    return calls;
}

TEST_F(HandlerStrategy, RulesGoToTheHandlersOfTheirEventsAndFields)
{
    // The last number holds the rule's events and the number beside an event field says which of
    // them concern that field. For chkBoth, 0x60 is kill focus 0x40 with get focus 0x20; A's 0x300
    // answers both, while B's 0x400 answers the change event 0x10, which this rule lacks, so B
    // gets nothing from it.
    ListAccess access({
        // A check of two fields on kill focus and get focus, for A only.
        Scripted(RULE_CHECK, "chkBoth", {{"A", 0}, {"B", 0}}, {{"A", 0x300}, {"B", 0x400}}, 0x60),
        // A convert of one field with no event fields goes to that field.
        Scripted(RULE_CONVERT, "cnvOne", {{"A", 0}}, {}, 0x40),
        // A check of one field; in the list after the convert.
        Scripted(RULE_CHECK, "chkOne", {{"A", 0}}, {{"A", 0x100}}, 0x40),
        // Form events only: no field piece.
        Scripted(RULE_CHECK, "chkForm", {{"C", 0}}, {{"C", 0x100}}, 0x4),
        // A Reset button: a filling rule without fields, its text not built.
        Scripted(RULE_FILL, "stdFil_ResetForm", {}, {{"Reset", 0x400}}, 0x10),
        // A convert of two fields on change, for B.
        Scripted(RULE_CONVERT, "cnvMany", {{"A", 0}, {"B", 0}}, {{"B", 0x400}}, 0x10),
    });
    CKorvatCompileStrategy strategy;
    strategy.Compile(&access);
    const Pieces pieces = AllPieces(strategy);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].first, "!Handlers");
    EXPECT_EQ(pieces[1].first, "A");
    // The list order is not kept: the convert comes first, then the check of one field, then the
    // check of two. chkBoth is named twice because A has a kill focus function, holding all three
    // calls, and a get focus function, holding chkBoth alone.
    EXPECT_EQ(Calls(pieces[1].second), (std::vector<std::string>{"cnvOne", "chkOne", "chkBoth", "chkBoth"}));
    EXPECT_NE(pieces[1].second.find("function OnAGetFocus() {"), std::string::npos);
    EXPECT_EQ(pieces[2].first, "B");
    EXPECT_EQ(Calls(pieces[2].second), (std::vector<std::string>{"cnvMany"}));
    // A find from the end limited to position 0 succeeds only if the text begins with the given
    // string.
    EXPECT_EQ(pieces[2].second.rfind("function OnBChange() {", 0), 0u);
    EXPECT_EQ(pieces[3].first, "Reset");
    EXPECT_EQ(Calls(pieces[3].second), (std::vector<std::string>{"stdFil_ResetForm"}));
    // A form event puts its rule into the body of a form handler, so chkForm is found in the first
    // piece and field C has no piece.
    EXPECT_EQ(Calls(pieces[0].second), (std::vector<std::string>{"chkForm"}));
    std::vector<std::string> texts;
    for (const auto& piece : pieces)
        texts.push_back(piece.second);
    EXPECT_TRUE(ProgramsParse(texts));
}

TEST_F(HandlerStrategy, NamesOfFieldsCannotBreakTheProgram)
{
    // Field names from a dependency file may hold anything; the case label
    // and the focus test quote them, the function names spell them.
    const std::string hostile = "a\"); x(\"";
    // Put between quotes unescaped, the first name would end the string after a and turn the rest
    // into a call of x. The second has a space, which a function name cannot contain.
    ListAccess access({Scripted(RULE_CHECK, "chk", {{hostile, 0}}, {{hostile, 0x100}}, 0x40),
                       Scripted(RULE_CHECK, "chk", {{"a b", 0}}, {{"a b", 0x100}}, 0x40)});
    CKorvatCompileStrategy single;
    single.Compile(&access);
    std::string program;
    single.AppendAll(&program);
    EXPECT_TRUE(ProgramsParse({program}));
    // After C++ has read its escapes, the script receives 'a\"); x(\"', which JavaScript reads as
    // the original name. The expected single call of chk with the whole name shows that it stayed
    // one string.
    const auto run = RunHandlers(program, R"({"chk": true})", {"ceOnFieldKillFocus('a\\\"); x(\\\"')"});
    EXPECT_EQ(run, (std::vector<std::string>{"event 0", "chk|" + Hex(hostile), "result|#undefined", "CanSetFocus|#null"}));

    CKorvatCompileStrategy_MultyPage pages;
    pages.Compile(&access);
    // Emptied first, so that the parser sees the text of the multi-page strategy alone.
    program.clear();
    pages.AppendAll(&program);
    EXPECT_TRUE(ProgramsParse({program}));
}

// Pages P1 and P2, each with a field Name; only P1's is required, so only
// P1 has a submit rule.
class Pages : public HandlerStrategy {
protected:
    Pages() : p1("P1", one.path().string()), p2("P2", two.path().string())
    {
        p1.AddRequired("Name", true);
        // This conversion gives P2 its only rule, the stdCnv_To_Upper call seen when its field
        // loses the focus. Without a rule the page would have no field piece.
        p2.AddText("Name", [](tagKorvatText& r) { r.conversion = 1; });
    }
    // Members are built in the order of their declaration, so the folders must stand before the
    // forms whose constructors ask for their paths.
    engine_testing::ScratchDir one, two;
    FileForm p1, p2;
};

TEST_F(Pages, PiecesAreNamedAndLabelledByPage)
{
    const mirsol_testing::PdfRun run = mirsol_testing::PdfSequence({p1.form, p2.form});
    ASSERT_EQ(run.handlers.size(), 3u);
    EXPECT_EQ(run.handlers[0].first, "!Handlers");
    EXPECT_EQ(run.handlers[1].first, "P1_Name");
    EXPECT_EQ(run.handlers[2].first, "P2_Name");
    EXPECT_TRUE(run.user.empty());
    const std::string& handlers = run.handlers[0].second;
    EXPECT_NE(handlers.find("    case \"P1.Name\": flag=OnP1_NameKillFocus(); break;\r"), std::string::npos);
    EXPECT_NE(handlers.find("    case \"P2.Name\": flag=OnP2_NameKillFocus(); break;\r"), std::string::npos);
    // The open handler of the pages has a line that sets Logic, which the single-form handler
    // lacks, so FormHandler's text cannot be used here.
    EXPECT_NE(handlers.find("function ceOnFormOpen() {\r LumbrixTCTX.Logic = true;\r" + kLamp + "\r  return true;\r};\r"),
              std::string::npos);
    // Submit functions are made per page and only where a submit rule exists: P1 has one, P2 has
    // none, and there is no common ceOnFormSubmit either.
    EXPECT_NE(handlers.find("function P1_ceOnFormSubmit() {\r" + kBox + "\r"), std::string::npos);
    EXPECT_EQ(handlers.find("P2_ceOnFormSubmit"), std::string::npos);
    EXPECT_EQ(handlers.find("function ceOnFormSubmit"), std::string::npos);
    EXPECT_EQ(run.handlers[1].second.rfind("function OnP1_NameKillFocus() {\r  if ( LumbrixTCTX.CanSetFocus!=null && "
                                           "LumbrixTCTX.CanSetFocus!=\"P1.Name\") return false;\r",
                                           0),
              0u);

    std::string program;
    std::vector<std::string> texts;
    for (const auto& piece : run.handlers) {
        program += piece.second;
        texts.push_back(piece.second);
    }
    texts.push_back(program);
    EXPECT_TRUE(ProgramsParse(texts));
    const std::string name = Hex("P1.Name"), required = Hex(W("Поле должно быть заполнено"));
    const auto events = RunHandlers(program, R"({"stdChk_notEmpty": false, "stdCnv_To_Upper": true})",
                                    {"ceOnFieldKillFocus('P2.Name')", "P1_ceOnFormSubmit()"});
    EXPECT_EQ(events, (std::vector<std::string>{
                          "event 0",
                          "stdCnv_To_Upper|" + Hex("P2.Name"),
                          "result|#undefined",
                          "CanSetFocus|#null",
                          "event 1",
                          "stdChk_notEmpty|" + name,
                          "caSetFieldError|" + name + "|" + required,
                          "caMessage|" + required + "|" + Hex("ERROR") + "|" + Hex("OK"),
                          "caSetFocus|" + name,
                          "result|#false",
                          "CanSetFocus|" + name,
                      }));
}

TEST_F(Pages, TextsAreWrittenInTheOrderOfTheirKeptNames)
{
    CKorvatRulesAccess_MultyPage access;
    access.AddPage(p1.form);
    access.AddPage(p2.form);
    CKorvatCompileStrategy_MultyPage strategy;
    strategy.Compile(&access);
    const Pieces pieces = AllPieces(strategy);
    std::string appended, expected;
    for (const auto& piece : pieces)
        expected += piece.second;
    // AllPieces has already moved the cursor to the end. AppendAll and WriteAll must still give
    // every piece, in the same order as the cursor did.
    strategy.AppendAll(&appended);
    EXPECT_EQ(appended, expected);
    std::ostringstream written;
    strategy.WriteAll(&written);
    EXPECT_EQ(written.str(), expected);
}

// The front and the reverse of one application share their page ID, and one
// form may stand on two pages: each page's fields are named by a page name
// of their own, its handlers and submit function with them.
TEST_F(Pages, PagesThatShareAPageIdKeepTheirOwnNames)
{
    engine_testing::ScratchDir three;
    FileForm reverse("P1", three.path().string());
    reverse.AddRequired("Name", true);
    // A repeated page ID gets # and the page's place in this list, counted from 0: the reverse at
    // place 1 becomes P1#1 and the second use of p1 at place 3 becomes P1#3. The first use keeps
    // plain P1.
    const mirsol_testing::PdfRun run = mirsol_testing::PdfSequence({p1.form, reverse.form, p2.form, p1.form});
    std::vector<std::string> names;
    for (const auto& piece : run.handlers)
        names.push_back(piece.first);
    EXPECT_EQ(names, (std::vector<std::string>{"!Handlers", "P1#1_Name", "P1#3_Name", "P1_Name", "P2_Name"}));
    const std::string& handlers = run.handlers[0].second;
    for (const char* page : {"P1", "P1#1", "P1#3"}) {
        // The case label keeps the page name as it is, but a function name cannot hold #, so the
        // expected name passes through the same identifier encoding as the script's.
        const std::string function = "On" + common::jsIdentifierPart(std::string(page) + "_Name") + "KillFocus";
        EXPECT_NE(handlers.find("    case \"" + std::string(page) + ".Name\": flag=" + function + "(); break;\r"),
                  std::string::npos) << page;
    }
    EXPECT_NE(handlers.find("function P1_ceOnFormSubmit() {\r"), std::string::npos);
    // The # is spelled $23, after its hex code, and the page's digit follows, so P1#1 gives
    // P1$231.
    EXPECT_NE(handlers.find("function P1$231_ceOnFormSubmit() {\r"), std::string::npos);
    EXPECT_NE(handlers.find("function P1$233_ceOnFormSubmit() {\r"), std::string::npos);

    // The reverse's check marks the reverse's field.
    std::string program;
    for (const auto& piece : run.handlers)
        program += piece.second;
    EXPECT_TRUE(ProgramsParse({program}));
    const auto events = RunHandlers(program, R"({"stdChk_notEmpty": false})", {"ceOnFieldKillFocus('P1#1.Name')"});
    // Stops the test if the run recorded too little, since the next lines index events 1 and 2.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[1], "stdChk_notEmpty|" + Hex("P1#1.Name"));
    EXPECT_EQ(events[2].rfind("caSetFieldError|" + Hex("P1#1.Name") + "|", 0), 0u) << events[2];
}

// Keys that differ only where "." and "_" stand, or with "$", get names of
// their own: every key of up to four of these characters.
TEST(PageKeyName, DistinctKeysGetDistinctNames)
{
    // The dot becomes _, while a real _ becomes $_ and a real $ becomes $$. Read from the left, a
    // $ always opens a pair, so a bare _ can only have been a dot and no two keys meet in one
    // name.
    EXPECT_EQ(PageKeyName("P1.Name"), "P1_Name");
    EXPECT_EQ(PageKeyName("P1.a.b"), "P1_a_b");
    EXPECT_EQ(PageKeyName("P1.a_b"), "P1_a$_b");
    EXPECT_EQ(PageKeyName("P1.a$b"), "P1_a$$b");
    // Starts from the empty key. Each round extends the keys of the previous length, those from
    // start to end, by each of the four characters; end is fixed before the loop because push_back
    // makes the list grow.
    std::vector<std::string> keys{""};
    for (std::size_t start = 0, length = 1; length <= 4; ++length) {
        const std::size_t end = keys.size();
        for (std::size_t i = start; i < end; ++i)
            for (const char ch : std::string("a._$"))
                keys.push_back(keys[i] + ch);
        start = end;
    }
    std::map<std::string, std::string> keyOfName;
    for (const std::string& key : keys) {
        // An emplace that finds the name taken leaves the earlier entry in place, so the failure
        // message can show both keys.
        const auto [at, added] = keyOfName.emplace(PageKeyName(key), key);
        EXPECT_TRUE(added) << "\"" << key << "\" and \"" << at->second << "\" share " << at->first;
    }
    // Lengths 0 to 4 give 1 + 4 + 16 + 64 + 256 = 341 keys, which also proves that the loop above
    // built them all.
    EXPECT_EQ(keyOfName.size(), 341u);
}

// Fields "a.b" and "a_b" of one page, both required: each has its own
// handler, and leaving one empty marks that one alone.
TEST_F(HandlerStrategy, FieldsWhoseNamesDifferByADotOrAnUnderscoreKeepTheirOwnHandlers)
{
    FileForm page("P1", scratch.path().string());
    page.AddRequired("a.b", true);
    page.AddRequired("a_b", true);
    const mirsol_testing::PdfRun run = mirsol_testing::PdfSequence({page.form});
    ASSERT_EQ(run.handlers.size(), 3u);
    // By plain character order P1_a$_b would come first, as $ sorts before _. The expected order
    // is that of the keys P1.a.b and P1.a_b, where the dot sorts before the underscore.
    EXPECT_EQ(run.handlers[1].first, "P1_a_b");
    EXPECT_EQ(run.handlers[2].first, "P1_a$_b");
    std::string program;
    for (const auto& piece : run.handlers)
        program += piece.second;
    EXPECT_TRUE(ProgramsParse({program}));

    const std::string required = Hex(W("Поле должно быть заполнено"));
    // The field to be left empty is listed twice, first with x and then with an empty string; in a
    // JavaScript object the later value counts.
    const auto leave = [&](const char* empty) {
        const std::string values = std::string(R"({"P1.a.b": "x", "P1.a_b": "x", ")") + empty + R"(": ""})";
        return mirsol_testing::RunOnTemplates(program, values,
                                              {"ceOnFieldKillFocus('P1.a.b')", "ceOnFieldKillFocus('P1.a_b')"});
    };
    const std::string ab = Hex("P1.a.b"), a_b = Hex("P1.a_b");
    // Builds the lines that one event should record. The message type and buttons appear as the
    // number 0 here, not as the names ERROR and OK that RunHandlers records.
    const auto verdict = [&](const std::string& name, bool wrong) {
        return wrong ? std::vector<std::string>{"caSetFieldError|" + name + "|" + required,
                                                "caMessage|" + required + "|#0|#0", "caSetFocus|" + name,
                                                "result|#false", "CanSetFocus|" + name}
                     : std::vector<std::string>{"caSetFieldNoErr|" + name, "result|#undefined", "CanSetFocus|#null"};
    };
    // Exactly one field is empty in each round. When it is a.b, event 0 sets CanSetFocus to that
    // field, yet a_b is expected to run its check in event 1; the test at the head of its handler
    // allows this only if the value has been cleared between the events.
    for (const bool dotEmpty : {true, false}) {
        std::vector<std::string> expected{"event 0"};
        for (const std::string& line : verdict(ab, dotEmpty))
            expected.push_back(line);
        expected.push_back("event 1");
        for (const std::string& line : verdict(a_b, !dotEmpty))
            expected.push_back(line);
        EXPECT_EQ(leave(dotEmpty ? "P1.a.b" : "P1.a_b"), expected) << dotEmpty;
    }
}

} // namespace
