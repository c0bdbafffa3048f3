/*
 * Looks for page IDs in two passes over the list: first for a dot in an ID, then for an ID that
 * MirsolPageNames also gives to another page. The dot pass finishes first, so a dotted last ID is
 * reported ahead of an earlier name clash.
 */
#include "convert/pdf_page_ids.h"

#include <cstddef>

#include "mirsol/mirsol.h"

namespace pelkan {

std::optional<UnscriptablePageId> FindUnscriptablePageId(const std::vector<std::string>& pageIds)
{
    for (const std::string& id : pageIds)
        if (id.find('.') != std::string::npos)
            return UnscriptablePageId{id, "holds \".\", where the scripts end a page ID"};
    const std::vector<std::string> names = MirsolPageNames(pageIds);
    for (std::size_t page = 0; page < names.size(); ++page) {
        for (std::size_t other = 0; other < names.size(); ++other) {
            // A page's own ID taken as the name of a later page that repeats
            // an earlier page's ID.
            if (other != page && names[page] == pageIds[page] && names[other] == names[page]) {
                // The index counts from 0 and the message from 1: a clash with names[1] speaks of
                // page 2.
                return UnscriptablePageId{pageIds[page], "is the name the scripts give page " +
                                                             std::to_string(other + 1) + ", which repeats the ID \"" +
                                                             pageIds[other] + "\""};
            }
        }
    }
    return std::nullopt;
}

} // namespace pelkan
