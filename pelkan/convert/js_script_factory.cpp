#include "convert/js_script_factory.h"

#include <string_view>
#include <vector>

#include "baslo/baslo.h"
#include "convert/pdf_conv_context.h"
#include "korvat/atom_records.h"
#include "mirsol/xtxtread.h"
#include "objects/pdf_javascript.h"

namespace {

// What a field's event actions say: the focus handlers, and the change
// handler once the document has opened.
constexpr const char* kKillFocus = "pdfKillFocus();";
constexpr const char* kGetFocus = "pdfGetFocus();";
constexpr const char* kChange = "if (LumbrixTCTX.Logic) pdfFieldChange();";

constexpr uint8_t kPushButtonBits = 0x8;

// Appends the template's lines, each with a CR, and one CR more. In the
// viewer's own template a line that begins with '/' is a comment line and
// stays out. False when the file cannot be read.
bool appendTemplate(std::string& script, const char* name, bool dropSlashLines)
{
    const char* home = basloGetHomeDirectory();
    if (!home) {
        basloConsole("*** Script template TPL/%s: no engine home folder", name);
        return false;
    }
    const std::string path = std::string(home) + "TPL/" + name;
    XTxtRead reader;
    // The reader's own complaint does not say which file it was.
    if (!reader.Load(path.c_str())) {
        basloConsole("*** Script template %s cannot be read: the document gets no standard script", path.c_str());
        return false;
    }
    while (const char* line = reader.NextLine()) {
        if (dropSlashLines && line[0] == '/')
            continue;
        script += line;
        script += '\r';
    }
    script += '\r';
    return true;
}

// The change trigger of a field, or nothing: a push button (exactly the
// submit bit) reacts to the mouse, a text field with a user word list to
// keystrokes, other text fields to formatting; check boxes have none.
const char* changeTrigger(const tagKorvatAtom* atom)
{
    if (atom->tp == FT_MARK)
        return reinterpret_cast<const tagKorvatMark*>(atom)->field.bits == kPushButtonBits ? "D" : nullptr;
    if (atom->tp != FT_TEXT)
        return nullptr;
    const auto* text = reinterpret_cast<const tagKorvatText*>(atom);
    return text->vocabulary[0] != 0 && text->vocBits != 0 ? "K" : "F";
}

} // namespace

bool JScriptFactory::MakeStdScript()
{
    std::string script;
    script.reserve(65536);
    if (!appendTemplate(script, "stdHelpers.js", false) || !appendTemplate(script, "StdChecks.js", false) ||
        !appendTemplate(script, "PDF_ctx.js", true))
        return false;

    AScript text(script);
    auto* action = new CPdfJavaScript(Context->NextNumber, &text, CPdfJavaScript::Compressed{});
    Context->NextNumber = action->GetNextNumber();
    Context->Objects[action->GetNumber()] = action;
    Scripts.emplace("!STD", action->GetNumber());
    return true;
}

bool JScriptFactory::MakeFieldEvents(const tagKorvatAtom* atom, int first, std::map<int, INumPdfObject*>* objects)
{
    if (!objects)
        return false;
    Scripts.clear();
    std::vector<std::pair<const char*, const char*>> events{{"Bl", kKillFocus}};
    if (const char* trigger = changeTrigger(atom))
        events.emplace_back(trigger, kChange);
    events.emplace_back("Fo", kGetFocus);

    int number = first;
    for (const auto& [key, body] : events) {
        AScript text(body);
        auto* action = new CPdfJavaScript(number, &text);
        Scripts[key] = action->GetNumber();
        (*objects)[action->GetNumber()] = action;
        number = action->GetNextNumber();
    }
    return true;
}
