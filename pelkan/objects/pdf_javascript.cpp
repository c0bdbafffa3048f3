/*
 * Builds JavaScript action objects from a script holder's text. The plain form puts the text
 * straight into the action; the compressed form puts it in a second object that the action refers
 * to. Both take the text during construction, so later appends to the holder do not reach the
 * action.
 */
#include "objects/pdf_javascript.h"

#include <locale>

#include "baslo/baslo.h"
#include "objects/pdf_name.h"
#include "objects/pdf_numbers.h"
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

CPdfJavaScript::CPdfJavaScript(int number, AScript* script, Compressed) : CPdfCompositObject(number)
{
    std::string text;
    if (script)
        script->GetText(text);
    // Both objects are filled after they are added, so their pointers must stay valid past
    // AddObject.
    auto* action = new CPdfObject(number);
    auto* body = new CPdfObject(number + 1);
    AddObject(action);
    AddObject(body);
    action->Add(CPdfName("S"), CPdfName("JavaScript"));
    action->Add(CPdfName("JS"), body->GetReference());

    std::ostringstream encoded;
    WritePdfTextString(text, encoded);
    // Compression works on the encoded string, and the size is taken from it too, since encoding
    // can change the byte count.
    const std::string bytes = encoded.str();
    // A failed compression leaves the body empty; the action still stands.
    if (body->WriteCompressed(static_cast<int32_t>(bytes.size()), bytes.data()) < 0)
        basloConsole("pdf object %d: compressing the script failed", body->GetNumber());
    body->AddName("Filter", "FlateDecode");
    // The length is taken last, once the compressed bytes are in the body.
    body->Add(CPdfName("Length"), CPdfInteger(body->UpdateLength()));
}
