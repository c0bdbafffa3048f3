#include "convert/pdf_page_fields_scripts.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "convert/pdf_conv_context.h"
#include "convert/pdf_document_dictionaries.h"
#include "mirsol/mirsol.h"
#include "objects/pdf_javascript.h"

namespace {

// Strategy types of the rules compiler.
constexpr int32_t kPageHandlers = 4;
constexpr int32_t kUserFunctionPieces = 3;
constexpr int32_t kSeveralForms = 3;

// The piece buffers, which grow to fit a longer piece.
struct PieceBuffers {
    std::vector<char> name = std::vector<char>(1024);
    std::vector<char> text = std::vector<char>(32768);
};

void fitBuffer(std::vector<char>& buffer, int32_t needed)
{
    if (needed >= static_cast<int32_t>(buffer.size()))
        buffer.assign(static_cast<std::size_t>(needed) + 2, '\0');
}

// Compiles with the strategy of `type` and hands each piece to `take`. The
// first call of each pair only asks for the lengths, the second copies.
void forEachPiece(tagMirsolCompileParm& parm, int32_t type, PieceBuffers& buffers,
                  const std::function<void(const char*, const char*)>& take)
{
    MirsolCreateCompileStrategyInstance(&parm.strategy, type);
    parm.mode = MIRSOL_MODE_PIECES;
    MirsolCompile(&parm, nullptr);
    MirsolSetFirstPiece(&parm);
    for (;;) {
        int32_t nameLen = 0, textLen = 0;
        if (MirsolGetNextPiece(&parm, nullptr, nameLen, nullptr, textLen) == 0)
            break;
        fitBuffer(buffers.name, nameLen);
        fitBuffer(buffers.text, textLen);
        nameLen = static_cast<int32_t>(buffers.name.size());
        textLen = static_cast<int32_t>(buffers.text.size());
        // A piece that still does not fit would be asked for forever.
        if (MirsolGetNextPiece(&parm, buffers.name.data(), nameLen, buffers.text.data(), textLen) < 0)
            break;
        take(buffers.name.data(), buffers.text.data());
    }
}

} // namespace

int CPdfPageFieldsScripts::AddCompiledRules(CPdfConvContext* context)
{
    // Each piece becomes an action at the next number, named in the tree.
    const auto addScript = [this, context](const std::string& name, const std::string& text) {
        AScript script(text);
        auto* action = new CPdfJavaScript(context->NextNumber, &script, CPdfJavaScript::Compressed{});
        context->NextNumber = action->GetNextNumber();
        AddObject(action);
        context->NameDictionary->Add(name, CPdfReference(action->GetNumber(), 0, "R"));
    };

    MirsolInit(nullptr);
    tagMirsolCompileParm parm{};
    {
        // In page order, a form once per page: the rules name the fields of
        // pages that share a page ID by their place among the pages, as the
        // run time finds them.
        std::vector<uint32_t> forms(context->PageForms.begin(), context->PageForms.end());
        tagMirsolFormList list{static_cast<int32_t>(forms.size()), forms.data()};
        MirsolCreateRulesAccessInstance(&parm.access, kSeveralForms, &list);
    }
    PieceBuffers buffers;
    forEachPiece(parm, kPageHandlers, buffers, [&](const char* name, const char* text) { addScript(name, text); });

    // The forms' own functions join in one script, in name order; a later
    // piece of the same name replaces the earlier one.
    std::map<std::string, std::string> userFunctions;
    forEachPiece(parm, kUserFunctionPieces, buffers,
                 [&](const char* name, const char* text) { userFunctions[name] = text; });
    std::string user;
    for (const auto& [name, text] : userFunctions)
        user += text;
    if (!user.empty())
        addScript("!User", user);

    MirsolDone(nullptr);
    return static_cast<int>(Children().size());
}
