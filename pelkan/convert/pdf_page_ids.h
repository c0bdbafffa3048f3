#pragma once
// The page IDs that the scripts of a document can tell apart. The open
// script reads each page's ID back from its fields' names,
// "P<index>.<page ID>.<field>", up to the next "."; the compiled rules call
// a field "<page name>.<field>", where a page whose ID an earlier page has
// too is named by the ID, "#" and its index (MirsolPageNames). A page ID
// holding "." would be read back cut, and one equal to another page's name
// would give that page's checks to its fields: either leaves checks that
// never run and lets Submit send what they would have stopped.

#include <optional>
#include <string>
#include <vector>

namespace pelkan {

struct UnscriptablePageId {
    std::string id;
    std::string reason; // to follow the ID in a message
};

// The first of the page IDs (in page order) that the scripts could not
// tell apart, with the reason; nothing when they can tell all of them.
std::optional<UnscriptablePageId> FindUnscriptablePageId(const std::vector<std::string>& pageIds);

} // namespace pelkan
