#pragma once
// The rules compiler as its callers see it: a rules access collects the
// rules of one form or of several forms (pages), a compile strategy turns
// them into named JavaScript pieces, and eight calls create, compile and
// hand out the pieces. The library keeps one access and one strategy at a
// time and owns both; a create call deletes the instance it replaces.
//
// A converter's session:
//
//     MirsolInit(nullptr);
//     tagMirsolCompileParm parm{};
//     MirsolCreateRulesAccessInstance(&parm.access, 1, reinterpret_cast<void*>(uintptr_t(form)));
//     MirsolCreateCompileStrategyInstance(&parm.strategy, 1);
//     parm.mode = 2;
//     std::string script;
//     MirsolCompile(&parm, &script);
//     MirsolDone(nullptr);

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <mirsol/arule.h>
#include <mirsol_export.h>

// The rules of a form or of a set of pages, selected by filters.
class MIRSOL_EXPORT IRulesAccess {
public:
    virtual ~IRulesAccess();
    // Selection bits: 0x8 check rules (else 0x10 convert rules), 0x4 rules
    // of one field (else 0x20 rules of more than one), 0x40 rules sharing a
    // bit with `events`, 0x100 user rules, 0x200 no user rules, 0x80
    // filling rules; 0 every rule. The 1-based position of the first rule
    // selected, 0 when none is.
    virtual int32_t SelectRules(int32_t flags, int32_t events) = 0;
    // The position of the next rule selected, 0 when none is left.
    virtual int32_t Next(int32_t ignored) = 0;
    // The rule at a 1-based position, NULL outside the list.
    virtual const ARule* Get(int32_t index) const = 0;
};

// A compiler of a rules access into pieces, (name, text) pairs.
class MIRSOL_EXPORT ICompileStrategy {
public:
    virtual ~ICompileStrategy();
    // Replaces the pieces with those of the access's rules.
    virtual int32_t Compile(IRulesAccess* access) = 0;
    // Every piece's text, in name order, names left out.
    virtual void WriteAll(std::ostream* out) = 0;
    virtual void AppendAll(std::string* out) = 0;
    virtual void SetFirstPiece() = 0;
    // The next piece into caller buffers whose capacities are passed in the
    // lengths: name length + text length when copied (each NUL-terminated);
    // -1 with the lengths set when a buffer is NULL, -1 with nothing
    // changed when a buffer is too small (the lengths must be smaller than
    // the capacities); 0 when no piece is left. This base has no pieces.
    virtual int32_t GetNextPiece(char* name, int32_t& nameLen, char* text, int32_t& textLen);
    // The next piece into two strings: non-zero, or 0 when none is left.
    virtual int32_t GetNextPiece(std::string* name, std::string* text) = 0;
};

// Compile modes.
inline constexpr int32_t MIRSOL_MODE_STREAM = 1; // the target is a std::ostream
inline constexpr int32_t MIRSOL_MODE_STRING = 2; // the target is a std::string
inline constexpr int32_t MIRSOL_MODE_PIECES = 3; // pieces are fetched one by one

struct tagMirsolCompileParm {
    IRulesAccess* access;
    ICompileStrategy* strategy;
    int32_t mode;
};

// The forms of a multi-page rules access, in page order.
struct tagMirsolFormList {
    int32_t count;
    const uint32_t* forms;
};

// The names by which the rules of a multi-page access call the pages of
// their fields ("<page name>.<field>"), given the pages' form IDs in page
// order; the PDF run time finds the pages by the same names. A page is
// named by its form ID, "_" when that is empty, as the PDF document names
// it; a page whose name an earlier page has too (the front and the reverse
// of one application) takes that name, "#" and its index from 0.
inline std::vector<std::string> MirsolPageNames(const std::vector<std::string>& formIds)
{
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < formIds.size(); ++i) {
        const std::string name = formIds[i].empty() ? "_" : formIds[i];
        names.push_back(taken.insert(name).second ? name : name + "#" + std::to_string(i));
    }
    return names;
}

// Frees a message library loaded before and loads it: 1 when it was
// loaded, 0 when not (message texts are then empty).
MIRSOL_EXPORT int32_t MirsolInit(void* reserved);
// Deletes the current access and strategy and frees the message library.
MIRSOL_EXPORT int32_t MirsolDone(void* reserved);
// Type 1: a form, its handle being the value of `source`; type 3: a
// tagMirsolFormList. Any other type returns 0 with `out` untouched; the
// previous access is deleted whatever the type.
MIRSOL_EXPORT int32_t MirsolCreateRulesAccessInstance(IRulesAccess** out, int32_t type, void* source);
// Types: 1 handlers of a form, 2 every user function in one piece "User",
// 3 a piece per user function, 4 handlers of a set of pages. Any other type
// returns 0 with `out` untouched; the previous strategy is deleted.
MIRSOL_EXPORT int32_t MirsolCreateCompileStrategyInstance(ICompileStrategy** out, int32_t type);
// Compiles, then by mode writes to the stream, puts into the string or
// keeps the pieces: 1, or 0 for another mode (the pieces are made all the
// same), a missing strategy or a missing target of modes 1 and 2.
MIRSOL_EXPORT int32_t MirsolCompile(tagMirsolCompileParm* parm, void* target);
MIRSOL_EXPORT int32_t MirsolSetFirstPiece(tagMirsolCompileParm* parm);
MIRSOL_EXPORT int32_t MirsolGetNextPiece(tagMirsolCompileParm* parm, std::string* name, std::string* text);
MIRSOL_EXPORT int32_t MirsolGetNextPiece(tagMirsolCompileParm* parm, char* name, int32_t& nameLen, char* text,
                                         int32_t& textLen);
