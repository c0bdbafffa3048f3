#include "convert/pdf_word_list.h"

#include <baslo/baslo.h>
#include <korvat/fixed_text.h>
#include <lodrin/lodrin.h>

#include <cstring>

#include "convert/pdf_field_steps.h"

namespace pelkan {
namespace {

constexpr uint8_t kOnlyFromList = 0x01;
constexpr uint8_t kBlankFirst = 0x10;

// A name that reaches another folder, or that the file lookup would take
// as a pattern matching some other list.
bool IsUnsafeListName(const std::string& name)
{
    return name.find_first_of("/\\:*?") != std::string::npos || name.find("..") != std::string::npos;
}

// The found file of the list, empty when there is none.
std::string FindListFile(const std::string& name)
{
    const char* home = basloGetHomeDirectory();
    if (!home)
        return {};
    std::string folder = home;
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '\\';
    folder += "..\\vocs\\usr\\";
    const std::string file = name + ".di2";
    char found[BASLO_FIND_BUFFER] = {};
    if (basloFindFile(found, file.c_str(), folder.c_str()) <= 0)
        return {};
    return found;
}

// Copies `text` with its NUL into the record field; false when it does not fit.
template <std::size_t N>
bool CopyInto(char (&field)[N], const std::string& text)
{
    if (text.size() >= N)
        return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// The vocabulary handle of the list, registered under "#<name>"; 0 when it
// does not load (a path too long for the record does not either).
int32_t LoadList(const std::string& path, const std::string& name)
{
    tagLodrinLoadVocParm parm{};
    if (!CopyInto(parm.path, path) || !CopyInto(parm.name, "#" + name))
        return 0;
    parm.version = 1;
    parm.flags = 1; // the file's order
    return LodrinLoadVoc(&parm);
}

} // namespace

std::string WordListName(const tagKorvatText& field)
{
    const std::string_view list = korvat::FixedText(field.vocabulary);
    if (list.size() < 2 || list[0] != '#')
        return {};
    std::string name(list.substr(1));
    return IsUnsafeListName(name) ? std::string() : name;
}

bool IsRequired(const tagKorvatText& field)
{
    return IsRequiredField(field.field);
}

bool WantsBlankChoice(const tagKorvatText& field)
{
    return (field.vocBits & (kOnlyFromList | kBlankFirst)) != 0 && IsRequired(field);
}

std::string WordEntry(const char* word)
{
    if (!word)
        return {};
    const char* comment = std::strstr(word, "##");
    return comment ? std::string(word, comment) : std::string(word);
}

std::optional<std::vector<std::string>> ReadWordList(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    const std::string path = FindListFile(name);
    if (path.empty())
        return std::nullopt;
    std::optional<std::vector<std::string>> entries;
    const int32_t list = LoadList(path, name);
    if (list != 0) {
        entries.emplace();
        for (int32_t n = LodrinGetNextHandle(list, 1); n != 0; n = LodrinGetNextHandle(list, 0)) {
            const char* word = nullptr;
            if (LodrinGetWord(list, &word, n) == 1 && word)
                entries->push_back(WordEntry(word));
        }
    }
    // Every load is answered by one close; closing 0 does nothing.
    LodrinCloseVoc(list);
    return entries;
}

} // namespace pelkan
