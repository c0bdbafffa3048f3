#include "sent_names.h"

#include <common/cp1251_case.h>

namespace hessar {

std::string SentName(std::string_view name)
{
    std::string sent;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\r' || name[i] == '\n') {
            sent += "\r\n";
            if (name[i] == '\r' && i + 1 < name.size() && name[i + 1] == '\n')
                ++i;
        } else {
            sent += name[i];
        }
    }
    return sent;
}

std::string SentMeaning(std::string_view name)
{
    // Every field has a hidden copy in QueryHttp, which is what Submit sends.
    // A browser compares the name without regard to ASCII letter case; no
    // other byte folds to an ASCII letter.
    if (common::cp1251EqualNoCase(name, "_charset_"))
        return "whose hidden field a browser sends with the page's encoding for its value";
    return {};
}

} // namespace hessar
