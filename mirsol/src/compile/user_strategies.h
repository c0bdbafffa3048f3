#pragma once
// The functions of a form's authors. Each user rule's function lives in a
// script file of its own, in the folder named by the form ID beside the
// form file ("C:\F\ZP12\usrChk_N.js" for form ZP12 in C:\F\). A missing
// file is created with a stub function that passes, so that a form whose
// author has not written the function yet still runs.

#include <map>
#include <string>

#include "compile/piece_map.h"
#include "mirsol/mirsol.h"

// "usrChk_", "usrFil_" or "usrCnv_" and the rule's base name, by the first
// of check, filling and convert that the rule is; empty for a rule of none
// of them, which has no function file.
std::string UserFunctionFileName(const ARule& rule);

// The user-function file of a rule, a whole path: a form folder given
// relative is taken from the current folder, where the form was opened.
// Empty when the rule has none, or its form has no folder or an ID that is
// no plain file name.
std::string UserFunctionFile(const ARule& rule);

// The stub of a rule's function: it is declared under the name the rule
// scripts call, and a check passes.
std::string UserFunctionStub(const ARule& rule);

// The function text of a rule: the lines of its file, each ended by a
// carriage return; or, when the file cannot be read, the stub, which is
// then written as the file unless something stands under its name.
// Returns 1.
int LoadUserFunction(std::string& text, const ARule& rule);

// Every user function in one piece "User", in order of base names.
class CKorvatUserCompileStrategy : public ICompileStrategy {
public:
    int32_t Compile(IRulesAccess* access) override;
    void WriteAll(std::ostream* out) override;
    void AppendAll(std::string* out) override;
    void SetFirstPiece() override;
    int32_t GetNextPiece(char* name, int32_t& nameLen, char* text, int32_t& textLen) override;
    int32_t GetNextPiece(std::string* name, std::string* text) override;

private:
    std::string collected;
    bool pending = false;
    std::string functionText;
};

// A piece per user function, named by the name the rules call it under.
class CKorvatUserSingleFunctionCompileStrategy : public ICompileStrategy {
public:
    int32_t Compile(IRulesAccess* access) override;
    void WriteAll(std::ostream* out) override;
    void AppendAll(std::string* out) override;
    void SetFirstPiece() override;
    int32_t GetNextPiece(char* name, int32_t& nameLen, char* text, int32_t& textLen) override;
    int32_t GetNextPiece(std::string* name, std::string* text) override;

private:
    PieceMap pieces;
};
