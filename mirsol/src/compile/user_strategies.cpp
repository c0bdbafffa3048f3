#include "compile/user_strategies.h"

#include <fcntl.h>
#include <unistd.h>

#include <baslo/baslo.h>
#include <common/ascii.h>
#include <common/replace_file.h>
#include <hh/pathrecord.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "access/rules_access.h"
#include "mirsol/xtxtread.h"
#include "rules/arule_maker.h"

namespace {

bool IsAbsolutePath(const std::string& path)
{
    const char first = path.empty() ? '\0' : path[0];
    return first == '/' || first == '\\' || (common::asciiIsAlpha(first) && path.size() > 1 && path[1] == ':');
}

// A relative form folder is the one the form was opened by, taken from the
// current folder as the dependency file beside it is. The line reader would
// take it from the engine's home folder instead, and the stub would land
// there, so the path is made whole before either sees it.
std::string FromCurrentFolder(const std::string& path)
{
    if (IsAbsolutePath(path))
        return path;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : (current / path).string();
}

std::string NativePath(const std::string& path)
{
    std::vector<char> out(4096);
    return basloNormalizePath(path.c_str(), out.data(), out.size()) < 0 ? std::string() : std::string(out.data());
}

bool WriteNew(int fd, const std::string& bytes)
{
    const bool written = common::writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

// Creates `path` with `bytes` unless something stands under that name. The
// bytes go to a temporary file first, which is linked under the name whole,
// so no reader ever finds the file half written; where the file system
// has no links, the file is created exclusively and written in place.
bool CreateFileExclusively(const std::string& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string folder = target.parent_path().string();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) +
                                             "." + std::to_string(attempt)))
                        .string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return false;
    if (!WriteNew(fd, bytes)) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int linked = ::link(temporary.c_str(), path.c_str());
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked == 0)
        return common::syncFolder(folder.empty() ? "." : folder);
    if (linkError == EEXIST)
        return false;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd >= 0 && WriteNew(fd, bytes);
}

} // namespace

std::string UserFunctionFileName(const ARule& rule)
{
    if (rule.kind & RULE_CHECK)
        return "usrChk_" + rule.baseName;
    if (rule.kind & RULE_FILL)
        return "usrFil_" + rule.baseName;
    if (rule.kind & RULE_CONVERT)
        return "usrCnv_" + rule.baseName;
    return {};
}

std::string UserFunctionFile(const ARule& rule)
{
    const std::string fileName = UserFunctionFileName(rule);
    std::string folder = FormFilesFolder(rule.form, rule.formId);
    if (fileName.empty() || folder.empty())
        return {};
    folder += rule.formId;
    if (folder.back() != '\\')
        folder += '\\';
    folder = FromCurrentFolder(folder);
    // The extension must fit as well, or the path would keep none.
    if (folder.empty() || folder.size() + fileName.size() + 3 >= PathRecord::kCapacity)
        return {};
    PathRecord file((folder + fileName).c_str());
    file.ReplaceExtension("js");
    return static_cast<const char*>(file);
}

std::string UserFunctionStub(const ARule& rule)
{
    std::string name;
    rule.GetFunctionName(name);
    std::string stub = "function " + name + "(fld) {\r";
    if (rule.kind & RULE_CHECK)
        stub += "return true;\r";
    return stub + "}\r";
}

int LoadUserFunction(std::string& text, const ARule& rule)
{
    text.clear();
    const std::string file = UserFunctionFile(rule);
    if (!file.empty()) {
        XTxtRead reader;
        if (reader.Load(file.c_str())) {
            while (const char* line = reader.NextLine())
                text += std::string(line) + "\r";
            return 1;
        }
    }
    text = UserFunctionStub(rule);
    if (file.empty())
        return 1;
    const std::string folder = std::filesystem::path(NativePath(file)).parent_path().string();
    if (!folder.empty() && basloCheckDirectory(folder.c_str(), 1))
        CreateFileExclusively(NativePath(file), text);
    return 1;
}

namespace {

// Every user rule of the access that has a function file name, in list
// order.
template <class Use>
void ForEachUserRule(IRulesAccess* access, Use use)
{
    if (!access)
        return;
    for (int32_t at = access->SelectRules(SEL_USER, 0); at; at = access->Next(0))
        if (const ARule* rule = access->Get(at); rule && !UserFunctionFileName(*rule).empty())
            use(*rule);
}

} // namespace

// ---- All functions in one piece ----------------------------------------------

int32_t CKorvatUserCompileStrategy::Compile(IRulesAccess* access)
{
    collected.clear();
    std::map<std::string, std::string> byBaseName;
    ForEachUserRule(access, [&](const ARule& rule) {
        LoadUserFunction(functionText, rule);
        byBaseName[rule.baseName] = functionText;
    });
    for (const auto& entry : byBaseName)
        collected += entry.second;
    return 1;
}

void CKorvatUserCompileStrategy::WriteAll(std::ostream* out)
{
    if (out)
        out->write(collected.data(), static_cast<std::streamsize>(collected.size()));
}

void CKorvatUserCompileStrategy::AppendAll(std::string* out)
{
    if (out)
        *out = collected;
}

void CKorvatUserCompileStrategy::SetFirstPiece()
{
    pending = true;
}

int32_t CKorvatUserCompileStrategy::GetNextPiece(char* name, int32_t& nameLen, char* text, int32_t& textLen)
{
    if (!pending)
        return 0;
    bool copied = false;
    const int32_t result = CopyPiece("User", collected, name, nameLen, text, textLen, copied);
    if (copied)
        pending = false;
    return result;
}

int32_t CKorvatUserCompileStrategy::GetNextPiece(std::string* name, std::string* text)
{
    if (!pending)
        return 0;
    pending = false;
    if (name)
        *name = "User";
    if (text)
        *text = collected;
    return 2;
}

// ---- A piece per function -----------------------------------------------------

int32_t CKorvatUserSingleFunctionCompileStrategy::Compile(IRulesAccess* access)
{
    pieces.Clear();
    std::string text;
    ForEachUserRule(access, [&](const ARule& rule) {
        LoadUserFunction(text, rule);
        std::string name;
        rule.GetFunctionName(name);
        pieces[name] = text;
    });
    return 1;
}

void CKorvatUserSingleFunctionCompileStrategy::WriteAll(std::ostream*) {}

void CKorvatUserSingleFunctionCompileStrategy::AppendAll(std::string* out)
{
    if (out)
        out->clear();
}

void CKorvatUserSingleFunctionCompileStrategy::SetFirstPiece()
{
    pieces.SetFirst();
}

int32_t CKorvatUserSingleFunctionCompileStrategy::GetNextPiece(char* name, int32_t& nameLen, char* text,
                                                                int32_t& textLen)
{
    return pieces.Next(name, nameLen, text, textLen);
}

int32_t CKorvatUserSingleFunctionCompileStrategy::GetNextPiece(std::string* name, std::string* text)
{
    return pieces.Next(name, text, 2);
}
