#pragma once
// The event-handler compilers: a form's rules, or the rules of the pages of
// one document, turned into the dispatch functions a document calls on its
// field and form events ("!Handlers") and one piece per field holding the
// field's handlers, whose bodies are the scripts of its rules.

#include <string>

#include "compile/piece_map.h"
#include "mirsol/mirsol.h"

// The pieces both handler compilers hand out, one per field key, and the
// dispatch functions under "!Handlers".
class HandlerPieceStrategy : public ICompileStrategy {
public:
    void WriteAll(std::ostream* out) override;
    void AppendAll(std::string* out) override;
    void SetFirstPiece() override;
    int32_t GetNextPiece(char* name, int32_t& nameLen, char* text, int32_t& textLen) override;
    int32_t GetNextPiece(std::string* name, std::string* text) override;

protected:
    explicit HandlerPieceStrategy(PieceMap::NameOf handedOutName = {}) : pieces(std::move(handedOutName)) {}

    PieceMap pieces;
};

class CKorvatCompileStrategy : public HandlerPieceStrategy {
public:
    int32_t Compile(IRulesAccess* access) override;
};

// Field keys are page-qualified ("P1.Name"); pieces are kept under them and
// handed out under PageKeyName ("P1_Name").
// The name is kept as the interface spells it.
class CKorvatCompileStrategy_MultyPage : public HandlerPieceStrategy {
public:
    CKorvatCompileStrategy_MultyPage();

    int32_t Compile(IRulesAccess* access) override;
};

// The name of a page-qualified key in piece and function names: every "."
// becomes "_". So that two keys never share a name ("P1.a.b" and "P1.a_b"
// would share "P1_a_b"), an "_" of the key becomes "$_" and a "$" becomes
// "$$": no code is the start of another, so distinct keys give distinct
// names, and a key of letters, digits and dots reads as before.
std::string PageKeyName(const std::string& key);
