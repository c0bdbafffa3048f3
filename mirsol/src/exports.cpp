// The rules compiler's calls. One rules access and one compile strategy are
// current at a time; the library owns them.

#include <memory>
#include <vector>

#include "access/rules_access.h"
#include "compile/handler_strategies.h"
#include "compile/user_strategies.h"
#include "mirsol/mirsol.h"
#include "rules/rule_message.h"

namespace {

// The caller gets a bare pointer while ownership stays here, so that pointer dies at the next
// create call unless MirsolInit has set the instance aside first.
std::unique_ptr<IRulesAccess> gAccess;
std::unique_ptr<ICompileStrategy> gStrategy;
// Instances that were current when MirsolInit ran. A caller may still hold
// them, so they live on, until MirsolDone, instead of being lost.
std::vector<std::unique_ptr<IRulesAccess>> gFormerAccesses;
std::vector<std::unique_ptr<ICompileStrategy>> gFormerStrategies;

// The type decides how `source` is read: for 1 the pointer value is itself the form handle, for 3
// it points to a form list. A null list still gives an access, one without pages.
std::unique_ptr<IRulesAccess> MakeAccess(int32_t type, void* source)
{
    if (type == 1) {
        auto access = std::make_unique<CKorvatRulesAccess>();
        access->BuildRules(static_cast<KorvatHandle>(reinterpret_cast<uintptr_t>(source)));
        return access;
    }
    if (type == 3) {
        auto access = std::make_unique<CKorvatRulesAccess_MultyPage>();
        if (const auto* list = static_cast<const tagMirsolFormList*>(source); list && list->forms)
            for (int32_t i = 0; i < list->count; ++i)
                access->AddPage(list->forms[i]);
        return access;
    }
    return nullptr;
}

std::unique_ptr<ICompileStrategy> MakeStrategy(int32_t type)
{
    switch (type) {
    case 1: return std::make_unique<CKorvatCompileStrategy>();
    case 2: return std::make_unique<CKorvatUserCompileStrategy>();
    case 3: return std::make_unique<CKorvatUserSingleFunctionCompileStrategy>();
    case 4: return std::make_unique<CKorvatCompileStrategy_MultyPage>();
    default: return nullptr;
    }
}

} // namespace

int32_t MirsolInit(void*)
{
    // Moving out leaves the current slot empty, so a later create call has nothing to destroy and
    // the pointer handed out earlier stays valid.
    if (gAccess)
        gFormerAccesses.push_back(std::move(gAccess));
    if (gStrategy)
        gFormerStrategies.push_back(std::move(gStrategy));
    return LoadMessageLibrary();
}

int32_t MirsolDone(void*)
{
    // Ends the current and the set-aside instances alike, so no pointer from the create calls may
    // be used afterwards.
    gAccess.reset();
    gStrategy.reset();
    gFormerAccesses.clear();
    gFormerStrategies.clear();
    FreeMessageLibrary();
    return 1;
}

int32_t MirsolCreateRulesAccessInstance(IRulesAccess** out, int32_t type, void* source)
{
    // The previous instance is destroyed before the new one is built. An unknown type therefore
    // leaves none current, and `*out` is not written.
    gAccess.reset();
    gAccess = MakeAccess(type, source);
    if (!gAccess)
        return 0;
    if (out)
        *out = gAccess.get();
    return 1;
}

int32_t MirsolCreateCompileStrategyInstance(ICompileStrategy** out, int32_t type)
{
    gStrategy.reset();
    gStrategy = MakeStrategy(type);
    if (!gStrategy)
        return 0;
    if (out)
        *out = gStrategy.get();
    return 1;
}

// Compiles first and delivers second, so a null target or an unknown mode returns 0 with the
// strategy already compiled. In pieces mode the result stays in the strategy, to be walked with
// MirsolSetFirstPiece and then MirsolGetNextPiece.
int32_t MirsolCompile(tagMirsolCompileParm* parm, void* target)
{
    if (!parm || !parm->strategy)
        return 0;
    parm->strategy->Compile(parm->access);
    switch (parm->mode) {
    case MIRSOL_MODE_STREAM:
        if (!target)
            return 0;
        // The cast from void* is unchecked: a caller with a derived stream must convert its
        // pointer to std::ostream* before passing it.
        parm->strategy->WriteAll(static_cast<std::ostream*>(target));
        return 1;
    case MIRSOL_MODE_STRING:
        if (!target)
            return 0;
        // The user strategies do not append here: one overwrites the string, the one with a piece
        // per function empties it.
        parm->strategy->AppendAll(static_cast<std::string*>(target));
        return 1;
    case MIRSOL_MODE_PIECES: return 1;
    default: return 0;
    }
}

int32_t MirsolSetFirstPiece(tagMirsolCompileParm* parm)
{
    if (!parm || !parm->strategy)
        return 0;
    parm->strategy->SetFirstPiece();
    return 1;
}

int32_t MirsolGetNextPiece(tagMirsolCompileParm* parm, std::string* name, std::string* text)
{
    // A missing parameter block or strategy gives the same 0 as the end of the pieces.
    return parm && parm->strategy ? parm->strategy->GetNextPiece(name, text) : 0;
}

int32_t MirsolGetNextPiece(tagMirsolCompileParm* parm, char* name, int32_t& nameLen, char* text, int32_t& textLen)
{
    return parm && parm->strategy ? parm->strategy->GetNextPiece(name, nameLen, text, textLen) : 0;
}
