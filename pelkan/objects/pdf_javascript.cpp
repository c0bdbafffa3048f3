#include "objects/pdf_javascript.h"

#include <locale>

#include "objects/pdf_name.h"
#include "objects/pdf_numbered_object.h"
#include "objects/pdf_strings.h"

AScript::AScript(const std::string& text)
{
    // Numbers that derived scripts append are script syntax, not the user's.
    text_.imbue(std::locale::classic());
    text_ << text;
}

void AScript::GetText(std::string& text)
{
    text = text_.str();
}

CPdfJavaScript::CPdfJavaScript(int number, AScript* script) : CPdfCompositObject(number)
{
    std::string text;
    if (script)
        script->GetText(text);
    auto* action = new CPdfObject(number);
    action->Add(CPdfName("S"), CPdfName("JavaScript"));
    action->Add(CPdfName("JS"), CPdfUString(text));
    AddObject(action);
}
