#pragma once
// The script lines of one rule: its parameters and field values loaded into
// the form script's context object LumbrixTCTX, the call of its function,
// and for a check the marks and the message when it fails. The event
// handlers of the compile strategies wrap these lines.
//
// Lines end with a carriage return alone. Every name, parameter and message
// is written inside a string literal escaped, so no text of a form or of its
// dependency file can end the literal, break the line or close an HTML
// script element; the function called must be an identifier.

#include <string>

#include "mirsol/arule.h"

class ARuleScript {
public:
    ARuleScript() = default;

    // Replaces the text with the parameter, value and body parts of `rule`:
    // 1 when all three report success, else 0 (the text keeps what they
    // wrote).
    int Build(const ARule* rule);
    const std::string& Text() const { return text; }

    // Each appends its part and reports 1 or 0; nothing and 0 without a rule.
    int AppendParameters(const ARule* rule);
    int AppendValues(const ARule* rule);
    int AppendBody(const ARule* rule);

protected:
    // Names every field by its page: formId + "." + name.
    explicit ARuleScript(bool qualifiedNames) : qualified(qualifiedNames) {}

private:
    // Field i's name as it goes between the quotes.
    std::string FieldText(const ARule& rule, int i) const;
    std::string ParameterText(const ARule& rule, std::size_t i) const;
    void AppendCheck(const ARule& rule, const std::string& callName);

    bool qualified = false;
    std::string text;
};

// The script lines of a rule of a set of pages, where each field is named by
// its page.
// The name is kept as the interface spells it.
class ARuleScript_MultyPage : public ARuleScript {
public:
    ARuleScript_MultyPage() : ARuleScript(true) {}
};
