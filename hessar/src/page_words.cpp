#include "page_words.h"

#include "html_escape.h"
#include "page_text.h"

#include <baslo/baslo.h>

#include <lodrin/lodrin.h>

#include <cstring>

namespace hessar {
namespace {

bool IsPlainListName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

int32_t LoadList(const std::string& name)
{
    tagLodrinLoadVocParm parm{};
    const std::string path = "../vocs/usr/" + name + ".di2";
    const std::string registered = "#" + name;
    if (path.size() >= sizeof parm.path || registered.size() >= sizeof parm.name)
        return 0;
    std::memcpy(parm.path, path.c_str(), path.size() + 1);
    std::memcpy(parm.name, registered.c_str(), registered.size() + 1);
    parm.version = 1;
    parm.flags = 1;
    return LodrinLoadVoc(&parm);
}

} // namespace

std::string WordListOptions(const std::string& name, const std::string& value)
{
    std::string options;
    if (!IsPlainListName(name))
        return options;
    const int32_t list = LoadList(name);
    if (!list)
        return options;
    if (LodrinGetWordCount(list) > 0) {
        for (int32_t n = LodrinGetNextHandle(list, 1); n; n = LodrinGetNextHandle(list, 0)) {
            const char* word = nullptr;
            LodrinGetWord(list, &word, n);
            const std::string text = word ? word : "";
            options += (text == value ? "<option selected>" : "<option>") + HtmlText(text) + "</option>\n";
        }
    }
    LodrinCloseVoc(list);
    return options;
}

std::string WordOptions(const std::string& name, const std::string& value)
{
    return kEmptyOption + WordListOptions(name, value);
}

bool WordListFound(const std::string& name)
{
    char found[BASLO_FIND_BUFFER];
    return IsPlainListName(name) &&
           basloFindFile(found, (name + ".di2").c_str(), (HomeDirectory() + "../vocs/usr/").c_str()) > 0;
}

} // namespace hessar
