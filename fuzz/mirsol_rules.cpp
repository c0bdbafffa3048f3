// libFuzzer entry: the input's first line is a submit target, the rest a
// form's dependency file, and the input's first bytes a text field's record.
// Every rule made of them is written as a script, which must keep its texts
// inside their literals: no line feed, no "<", ">" or "&" may reach it. The
// rules are then compiled into a form's and a document's event handlers,
// whose programs hold no line feed, "<" or ">" and no "&" but in "&&", and
// whose pieces each go out under a name of their own.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <baslo/baslo.h>
#include <korvat/korvat.h>

#include "access/rules_access.h"
#include "compile/handler_strategies.h"
#include "rules/arule_maker.h"
#include "rules/arule_script.h"
#include "rules/target_url.h"
#include "scratch_folder.h"

namespace {

std::string g_folder;
std::string g_input;
KorvatHandle g_form = 0;

void CleanUp()
{
    KorvatClose(&g_form);
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

void Quiet(const char*, void*) {}

void CheckScripts(const ARuleList& rules)
{
    ARuleScript single;
    ARuleScript_MultyPage pages;
    for (const ARule& rule : rules) {
        for (ARuleScript* script : {&single, static_cast<ARuleScript*>(&pages)}) {
            script->Build(&rule);
            if (script->Text().find_first_of("\n<>&") != std::string::npos)
                std::abort();
        }
    }
}

// An access over rules made elsewhere.
class ListAccess : public CKorvatRulesAccess {
public:
    explicit ListAccess(ARuleList list) { rules = std::move(list); }
};

void CheckHandlers(const ARuleList& rules)
{
    ListAccess access(rules);
    CKorvatCompileStrategy single;
    CKorvatCompileStrategy_MultyPage pages;
    for (ICompileStrategy* strategy : {static_cast<ICompileStrategy*>(&single), static_cast<ICompileStrategy*>(&pages)}) {
        strategy->Compile(&access);
        std::string program;
        strategy->AppendAll(&program);
        for (std::size_t at; (at = program.find("&&")) != std::string::npos;)
            program.erase(at, 2);
        if (program.find_first_of("\n<>&") != std::string::npos)
            std::abort();
        std::set<std::string> names;
        std::string name, text;
        strategy->SetFirstPiece();
        while (strategy->GetNextPiece(&name, &text))
            if (!names.insert(name).second)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = MakeScratchFolder("mirsol-rules-fuzz");
    g_input = g_folder + "/ZP12.gpd";
    g_form = KorvatNew();
    if (!g_form)
        std::abort();
    std::atexit(CleanUp);
    basloSetConsoleHandler(Quiet, nullptr, BASLO_CONSOLE_HANDLER_ONLY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string target(input.substr(0, lineEnd));
    const std::string_view file = input.substr(std::min(lineEnd + 1, input.size()));

    std::string address;
    if (MakeTargetUrl(target.c_str(), address, kDefaultTargetPath) && address.size() > kTargetUrlMax)
        std::abort();

    FILE* out = std::fopen(g_input.c_str(), "wb");
    if (!out || (!file.empty() && std::fwrite(file.data(), 1, file.size(), out) != file.size()) ||
        std::fclose(out) != 0)
        std::abort();
    CGpdFile gpd;
    gpd.Load(g_input.c_str());
    ARuleMaker maker;
    maker.SetForm(g_form);
    ARuleList rules;
    for (int i = 0; i < gpd.GetRecordCount(); ++i) {
        maker.ResetRule();
        maker.MakeFromDependency(&gpd, gpd.GetRecord(i), &rules);
    }

    // The same bytes as a text field's record, and as a button's.
    tagKorvatText field{};
    std::memcpy(&field, data, std::min(size, sizeof field));
    for (const uint32_t kind : {FT_TEXT, FT_MARK}) {
        field.head.tp = kind;
        maker.MakeFromField(g_form, &field.head, &rules);
        maker.MakeDataLen(g_form, &field.head);
    }
    CheckScripts(rules);
    CheckHandlers(rules);
    return 0;
}
