// Lines of the generated program end with a carriage return alone. Field
// keys go into string literals through jsStringBody and into function names
// through jsIdentifierPart, so no field or form name can end a literal or
// turn a name into code.

#include "compile/handler_strategies.h"

#include <common/js_text.h>

#include <map>

#include "access/rules_access.h"
#include "rules/arule_script.h"
#include "rules/script_names.h"

namespace {

struct FieldEvent {
    uint32_t eventBit;  // of the rules' events
    uint32_t fieldFlag; // of their event fields
    const char* suffix;
};

constexpr FieldEvent kFieldEvents[] = {
    {EV_FIELD_KILL_FOCUS, 0x100, "KillFocus"},
    {EV_FIELD_GET_FOCUS, 0x200, "GetFocus"},
    {EV_FIELD_CHANGE, 0x400, "Change"},
};

struct FormEvent {
    uint32_t eventBit;
    const char* head;
};

// The selections of a field event, in the order their texts are put into
// a handler body.
constexpr int32_t kConvertUnary = SEL_EVENTS | SEL_CONVERT | SEL_UNARY;  // 0x54
constexpr int32_t kCheckUnary = SEL_EVENTS | SEL_CHECK | SEL_UNARY;      // 0x4C
constexpr int32_t kCheckMany = SEL_EVENTS | SEL_NO_UNARY | SEL_CHECK;    // 0x68
constexpr int32_t kConvertMany = SEL_EVENTS | SEL_NO_UNARY | SEL_CONVERT; // 0x70
constexpr int32_t kFilling = SEL_FILLING | SEL_EVENTS;                   // 0xC0
// Those of a form event.
constexpr int32_t kFormSelections[] = {kFilling, SEL_CONVERT | SEL_EVENTS, SEL_CHECK | SEL_EVENTS};

constexpr const char* kLampOutput = "LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_LAMP;\r";
constexpr const char* kBoxOutput = "  LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_BOX;\r";
constexpr const char* kFormEnd = "  return true;\r};\r";

// One compile of the handlers, for a single form or for pages.
class HandlerCompiler {
public:
    HandlerCompiler(IRulesAccess* rules, ARuleScript& ruleScript, bool qualified, PieceMap& out)
        : access(rules), script(ruleScript), pages(qualified), pieces(out)
    {
    }

    void Run()
    {
        pieces.Clear();
        for (const FieldEvent& event : kFieldEvents)
            CompileFieldEvent(event);
        CompileFormEvent(EV_FORM_OPEN, pages ? "function ceOnFormOpen() {\r LumbrixTCTX.Logic = true;\r"
                                             : "function ceOnFormOpen() {\r");
        CompileFormEvent(EV_FORM_CLOSE, "function ceOnFormClose() {\r");
        if (pages)
            CompilePageSubmits();
        else
            CompileFormEvent(EV_FORM_SUBMIT, "function ceOnFormSubmit() {\r");
        CompileFormEvent(EV_FORM_CLEAR, "function ceOnFormClear() {\r");
    }

private:
    // Calls `use` for each rule of a selection, with its text; rules whose
    // text was not built are passed over unless `always`.
    template <class Use>
    void ForEachRule(int32_t flags, uint32_t eventBit, bool always, Use use)
    {
        if (!access)
            return;
        for (int32_t at = access->SelectRules(flags, static_cast<int32_t>(eventBit)); at; at = access->Next(0)) {
            const ARule* rule = access->Get(at);
            if (rule && (script.Build(rule) || always))
                use(*rule, script.Text());
        }
    }

    std::string Key(const ARule& rule, const std::string& name) const
    {
        if (!pages)
            return name;
        std::string key;
        rule.QualifiedName(name, key);
        return key;
    }

    // A key as a part of a function name.
    std::string FunctionPart(const std::string& key) const
    {
        return common::jsIdentifierPart(pages ? PageKeyName(key) : key);
    }

    void CompileFieldEvent(const FieldEvent& event)
    {
        std::map<std::string, std::string> bodies;
        auto toEventFields = [&](const ARule& rule, const std::string& text) {
            for (const ARuleField& field : rule.eventFields)
                if (field.flags & event.fieldFlag)
                    bodies[Key(rule, field.name)] += text;
        };
        ForEachRule(kConvertUnary, event.eventBit, false, [&](const ARule& rule, const std::string& text) {
            std::string first;
            rule.FieldName(0, first);
            bodies[Key(rule, first)] += text;
        });
        ForEachRule(kCheckUnary, event.eventBit, false, toEventFields);
        ForEachRule(kCheckMany, event.eventBit, false, toEventFields);
        ForEachRule(kConvertMany, event.eventBit, false, toEventFields);
        // A filling rule without fields (a Reset or Mail button) reports its
        // text as unbuilt; what it has is what the button needs.
        ForEachRule(kFilling, event.eventBit, true, toEventFields);

        const std::string dispatcher = std::string("ceOnField") + event.suffix;
        std::string handlers = "function " + dispatcher + "(id) {\r  var flag = true;\r" + kLampOutput;
        if (!bodies.empty()) {
            handlers += "  switch (id) {\r";
            for (const auto& [key, body] : bodies) {
                const std::string function = "On" + FunctionPart(key) + event.suffix;
                const std::string quoted = common::jsStringBody(key);
                pieces[key] += "function " + function + "() {\r" +
                               "  if ( LumbrixTCTX.CanSetFocus!=null && LumbrixTCTX.CanSetFocus!=\"" + quoted +
                               "\") return false;\r" + "  LumbrixTCTX.CanSetFocus=null;\r" + body + "};\r";
                handlers += "    case \"" + quoted + "\": flag=" + function + "(); break;\r";
            }
            handlers += "  }\r";
        }
        handlers += "  return flag;\r};\r";
        pieces["!Handlers"] += handlers;
    }

    std::string FormBody(uint32_t eventBit)
    {
        std::string body;
        for (const int32_t flags : kFormSelections)
            ForEachRule(flags, eventBit, false, [&](const ARule&, const std::string& text) { body += text; });
        return body;
    }

    void CompileFormEvent(uint32_t eventBit, const char* head)
    {
        const bool submit = eventBit == EV_FORM_SUBMIT;
        pieces["!Handlers"] += std::string(head) + (submit ? kBoxOutput : kLampOutput) + FormBody(eventBit) + kFormEnd;
    }

    // One submit function per page that has submit rules.
    void CompilePageSubmits()
    {
        std::map<std::string, std::string> bodies;
        for (const int32_t flags : kFormSelections)
            ForEachRule(flags, EV_FORM_SUBMIT, false,
                        [&](const ARule& rule, const std::string& text) { bodies[rule.PageName()] += text; });
        for (const auto& [page, body] : bodies)
            pieces["!Handlers"] += "function " + FormIdPart(page) + "_ceOnFormSubmit() {\r" + kBoxOutput + body + kFormEnd;
    }

    IRulesAccess* access;
    ARuleScript& script;
    bool pages;
    PieceMap& pieces;
};

} // namespace

std::string PageKeyName(const std::string& key)
{
    std::string name;
    name.reserve(key.size());
    for (const char ch : key) {
        if (ch == '.')
            name += '_';
        else if (ch == '_')
            name += "$_";
        else if (ch == '$')
            name += "$$";
        else
            name += ch;
    }
    return name;
}

// ---- The pieces ------------------------------------------------------------

void HandlerPieceStrategy::WriteAll(std::ostream* out)
{
    if (out)
        pieces.WriteAll(*out);
}

void HandlerPieceStrategy::AppendAll(std::string* out)
{
    if (out)
        pieces.AppendAll(*out);
}

void HandlerPieceStrategy::SetFirstPiece()
{
    pieces.SetFirst();
}

int32_t HandlerPieceStrategy::GetNextPiece(char* name, int32_t& nameLen, char* text, int32_t& textLen)
{
    return pieces.Next(name, nameLen, text, textLen);
}

int32_t HandlerPieceStrategy::GetNextPiece(std::string* name, std::string* text)
{
    return pieces.Next(name, text, 1);
}

// ---- One form ---------------------------------------------------------------

int32_t CKorvatCompileStrategy::Compile(IRulesAccess* access)
{
    ARuleScript script;
    HandlerCompiler(access, script, false, pieces).Run();
    return 1;
}

// ---- Pages ------------------------------------------------------------------

CKorvatCompileStrategy_MultyPage::CKorvatCompileStrategy_MultyPage() : HandlerPieceStrategy(PageKeyName) {}

int32_t CKorvatCompileStrategy_MultyPage::Compile(IRulesAccess* access)
{
    ARuleScript_MultyPage script;
    HandlerCompiler(access, script, true, pieces).Run();
    return 1;
}
