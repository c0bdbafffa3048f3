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
// handed out with every "." turned into "_".
class CKorvatCompileStrategy_MultyPage : public HandlerPieceStrategy {
public:
    CKorvatCompileStrategy_MultyPage();

    int32_t Compile(IRulesAccess* access) override;
};

// target = source with every "." replaced by "_".
void DotsToUnderscores(const std::string& source, std::string& target);
