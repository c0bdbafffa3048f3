/*
 * Turns user word lists into the option markup of select fields. WordListOptions checks the name,
 * has ReadWords load the list through lodrin, and writes one option for each word. While a
 * PageWordLists lives, the result is kept in a store for the whole process and reused; otherwise
 * each call reads the list anew.
 */
#include "page_words.h"

#include "html_escape.h"
#include "page_text.h"

#include <baslo/baslo.h>

#include <lodrin/lodrin.h>

#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace hessar {
namespace {

bool IsPlainListName(const std::string& name)
{
    // Keeps the name to one path component; the test for ".." also refuses a harmless "a..b".
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

int32_t LoadList(const std::string& name)
{
    tagLodrinLoadVocParm parm{};
    const std::string path = "../vocs/usr/" + name + ".di2";
    const std::string registered = "#" + name;
    // Each text needs room for its terminator, hence >=. A name too long gives 0, which ReadWords
    // takes as a list that did not open.
    if (path.size() >= sizeof parm.path || registered.size() >= sizeof parm.name)
        return 0;
    std::memcpy(parm.path, path.c_str(), path.size() + 1);
    std::memcpy(parm.name, registered.c_str(), registered.size() + 1);
    parm.version = 1;
    parm.flags = 1;
    return LodrinLoadVoc(&parm);
}

using Words = std::optional<std::vector<std::string>>;

// The words of the list in the order the list serves them; none when it
// does not open.
Words ReadWords(const std::string& name)
{
    const int32_t list = LoadList(name);
    if (!list)
        return std::nullopt;
    std::vector<std::string> words;
    if (LodrinGetWordCount(list) > 0) {
        // The walk starts with 1, goes on with 0, and ends at handle 0.
        for (int32_t n = LodrinGetNextHandle(list, 1); n; n = LodrinGetNextHandle(list, 0)) {
            // Reset for each word, so a call that sets nothing adds an empty entry, not the
            // previous word again.
            const char* word = nullptr;
            LodrinGetWord(list, &word, n);
            words.emplace_back(word ? word : "");
        }
    }
    LodrinCloseVoc(list);
    return words;
}

// The lists read while a page is written, by name; empty outside a page.
// The engine has one caller at a time, so one store serves the process.
std::optional<std::map<std::string, Words>> pageLists;

} // namespace

PageWordLists::PageWordLists() : owner_(!pageLists)
{
    if (owner_)
        pageLists.emplace();
}

PageWordLists::~PageWordLists()
{
    // A nested object leaves the store alone, so the lists already read stay for the outer one.
    if (owner_)
        pageLists.reset();
}

std::string WordListOptions(const std::string& name, const std::string& value)
{
    std::string options;
    if (!IsPlainListName(name))
        return options;
    Words read;
    const Words* words = &read;
    if (pageLists) {
        auto found = pageLists->find(name);
        // A list that did not open is stored too, as nullopt, so later fields do not try it again.
        if (found == pageLists->end())
            found = pageLists->emplace(name, ReadWords(name)).first;
        words = &found->second;
    } else {
        read = ReadWords(name);
    }
    if (!*words)
        return options;
    for (const std::string& text : **words) {
        // The raw word is compared and only the output is escaped; a value outside the list leaves
        // no option selected.
        options += text == value ? "<option selected>" : "<option>";
        options += HtmlText(text);
        options += "</option>\n";
    }
    return options;
}

std::string WordOptions(const std::string& name, const std::string& value)
{
    return kEmptyOption + WordListOptions(name, value);
}

bool WordListFound(const std::string& name)
{
    // Only the result counts, not the path found. A file found here may still fail to open, and
    // WordListOptions then returns "".
    char found[BASLO_FIND_BUFFER];
    return IsPlainListName(name) &&
           basloFindFile(found, (name + ".di2").c_str(), (HomeDirectory() + "../vocs/usr/").c_str()) > 0;
}

} // namespace hessar
