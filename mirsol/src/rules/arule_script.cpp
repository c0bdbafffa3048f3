/*
 * Turns one finished rule into form script text. Build empties the text and appends three parts in
 * the order the script runs them: the parameters, the array of field names, and the call of the
 * rule's function. A check with error or warning fields also gets the code that marks the fields,
 * shows the message and moves the focus when the call fails. The qualified flag, fixed at
 * construction, decides whether names carry their page, and names and messages are escaped before
 * they are quoted.
 */
#include "rules/arule_script.h"

#include <common/js_text.h>

#include "rules/script_names.h"

namespace {

// Field flags the script reads.
constexpr uint32_t kError = 0x1;
constexpr uint32_t kWarning = 0x2;
// The field makers set both focus bits on the field of a check, so these values must agree with
// the flag values used there.
constexpr uint32_t kFocusBack = 0x1000;
constexpr uint32_t kFocusNamed = 0x2000;

std::string Quoted(const std::string& body)
{
    return "\"" + body + "\"";
}

int CountWithFlag(const ARule& rule, uint32_t flag)
{
    int n = 0;
    for (const ARuleField& field : rule.fields)
        n += (field.flags & flag) != 0;
    return n;
}

// The two parameters that their field makers write as regular expressions
// for a string literal, with backslash escapes of their own: the alphabet
// of an allowed-characters check and the pattern of a format check.
bool IsPreEscaped(const ARule& rule, std::size_t i)
{
    // Escaping these again would double their backslashes and change the expression. The test goes
    // by base name and position, so a field maker that stores another escaped parameter needs an
    // entry here as well.
    return i == 0 && (rule.kind & RULE_CHECK) && !(rule.kind & RULE_USER) &&
           (rule.baseName == "stdChk_Alpha" || rule.baseName == "stdChk_Format");
}

} // namespace

std::string ARuleScript::FieldText(const ARule& rule, int i) const
{
    std::string name;
    if (qualified)
        rule.QualifiedFieldName(i, name);
    else
        rule.FieldName(i, name);
    return common::jsStringBody(name);
}

std::string ARuleScript::ParameterText(const ARule& rule, std::size_t i) const
{
    const std::string& parameter = rule.parameters[i];
    // A parameter that equals a field's name refers to that field, so it must get the same page
    // prefix as the entry in Vals. Other parameters go on to plain escaping.
    if (qualified) {
        if (const int field = rule.FindField(parameter); field >= 0)
            return FieldText(rule, field);
    }
    return IsPreEscaped(rule, i) ? common::jsStringBodyPreEscaped(parameter) : common::jsStringBody(parameter);
}

int ARuleScript::Build(const ARule* rule)
{
    text.clear();
    // The results are kept in variables so that a failing part does not stop the later ones from
    // being written, as a short-circuit chain of calls would.
    const int parameters = AppendParameters(rule);
    const int values = AppendValues(rule);
    const int body = AppendBody(rule);
    return parameters && values && body ? 1 : 0;
}

int ARuleScript::AppendParameters(const ARule* rule)
{
    if (!rule)
        return 0;
    // Having no parameters counts as success and writes nothing, not even the clearing call.
    if (rule->parameters.empty())
        return 1;
    text += "  cpClearParameters();\r";
    for (std::size_t i = 0; i < rule->parameters.size(); ++i)
        text += "  cpSetParameter(" + std::to_string(i) + "," + Quoted(ParameterText(*rule, i)) + ");\r";
    return 1;
}

int ARuleScript::AppendValues(const ARule* rule)
{
    // A single form's rule without fields fails here, while a qualified one goes on and writes an
    // empty array.
    if (!rule || (rule->fields.empty() && !qualified))
        return 0;
    text += "  if (LumbrixTCTX.Vals) delete LumbrixTCTX.Vals;  LumbrixTCTX.Vals = new Array(";
    for (int i = 0; i < rule->FieldCount(); ++i)
        text += (i ? "," : "") + Quoted(FieldText(*rule, i));
    text += ");\r";
    return 1;
}

int ARuleScript::AppendBody(const ARule* rule)
{
    if (!rule || rule->baseName.empty())
        return 0;
    std::string callName;
    rule->GetFunctionName(callName);
    // Written bare into the script: anything but a name would be code.
    if (!IsCallName(callName))
        return 0;
    // The check bit is tested first, so a kind that also holds a convert or fill bit is still
    // written as a check. A kind with none of the three bits fails at the end.
    if (rule->kind & RULE_CHECK) {
        AppendCheck(*rule, callName);
        return 1;
    }
    if (rule->kind & (RULE_CONVERT | RULE_FILL)) {
        text += "  " + callName + "(LumbrixTCTX.Vals);\r";
        return 1;
    }
    return 0;
}

void ARuleScript::AppendCheck(const ARule& rule, const std::string& callName)
{
    const int errors = CountWithFlag(rule, kError);
    // Without an error or warning field there is nothing to mark, so the function is called bare
    // and its result is ignored.
    if (errors == 0 && CountWithFlag(rule, kWarning) == 0) {
        text += "  " + callName + "(LumbrixTCTX.Vals);\r";
        return;
    }
    const std::string message = Quoted(common::jsStringBody(rule.message));
    text += "  if (!" + callName + "(LumbrixTCTX.Vals)) {\r";
    for (int i = 0; i < rule.FieldCount(); ++i) {
        const uint32_t flags = rule.FieldFlags(i);
        // A field with both bits is marked as an error only.
        if (flags & kError)
            text += "    caSetFieldError(" + Quoted(FieldText(rule, i)) + "," + message + ");\r";
        else if (flags & kWarning)
            text += "    caSetFieldWarning(" + Quoted(FieldText(rule, i)) + "," + message + ");\r";
    }
    text += "    switch(caMessage(" + message;
    text += errors ? ",LumbrixTCTX.MESSAGE_TYPE_ERROR,LumbrixTCTX.BUTTONGROUP_OK)) {\r"
                   : ",LumbrixTCTX.MESSAGE_TYPE_WARNING,LumbrixTCTX.BUTTONGROUP_OK_CANCEL)) {\r";
    text += "      case LumbrixTCTX.BUTTONTYPE_OK:";
    // At least one field has the level asked for, since the counts were tested above, so the
    // search has a field to find.
    const int focus = rule.FindFieldWithFlag(errors ? kError : kWarning);
    const uint32_t focusFlags = rule.FieldFlags(focus);
    if (focusFlags & kFocusBack) {
        const std::string name = Quoted(FieldText(rule, focus));
        if (focusFlags & kFocusNamed)
            text += "LumbrixTCTX.CanSetFocus=(" + name + ");  ";
        text += " caSetFocus(" + name + "); ";
    }
    text += "return false;\r";
    // Cancel is offered for warnings only; it leaves the switch and lets the script continue,
    // whereas the other answers return false and end the handler.
    text += "      case LumbrixTCTX.BUTTONTYPE_CANCEL: break;\r";
    text += "      default: return false;\r    }\r";
    text += "  }\r";
    text += "  else {\r";
    for (int i = 0; i < rule.FieldCount(); ++i)
        text += "  caSetFieldNoErr(" + Quoted(FieldText(rule, i)) + ");\r";
    text += "  }\r";
}
