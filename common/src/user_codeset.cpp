#include "common/console_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <mutex>

namespace common {

namespace {

constexpr const char* kAscii = "ANSI_X3.4-1968";

std::string ctypeLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return "C";
}

// "UTF-8" of "ru_RU.UTF-8" or "ru_RU.UTF-8@modifier"; empty when the name
// gives none. A locale may be named by the path of its folder.
std::string_view codesetOfName(std::string_view name)
{
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return {};
    const std::string_view rest = name.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

// Asked once for each name and LOCPATH, as glibc's newlocale loses the list
// of folders LOCPATH names at every call. Kept for the process's life, so
// that a line written while static objects are destroyed still finds it.
std::string codesetOfData(const std::string& name)
{
    struct Last {
        std::mutex guard;
        std::string askedFor;
        std::string answer;
    };
    static Last& last = *new Last;
    const char* folders = std::getenv("LOCPATH");
    const std::string key = name + '\n' + (folders ? folders : "");
    const std::lock_guard lock(last.guard);
    if (key != last.askedFor) {
        const locale_t locale = ::newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{});
        last.answer = locale ? ::nl_langinfo_l(CODESET, locale) : kAscii;
        if (locale)
            ::freelocale(locale);
        last.askedFor = key;
    }
    return last.answer;
}

} // namespace

std::string userLocaleCodeset()
{
    const std::string name = ctypeLocaleName();
    if (name == "C" || name == "POSIX")
        return kAscii;
    const std::string_view named = codesetOfName(name);
    return named.empty() ? codesetOfData(name) : std::string(named);
}

} // namespace common
