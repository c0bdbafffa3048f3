#pragma once
// The beginning and the end that the interactive page styles share: the head
// with the script templates, the compiled rules and the style block, the
// Query form around the fields, and the QueryHttp form that posts them.

#include <korvat/korvat.h>

#include <string>

namespace hessar {

struct SubmitTargets {
    std::string http; // a web address, or ""
    std::string mail; // a mailto: address, or ""
};

// The http target comes only from the first target text; the mail target
// from the second, else from the first.
SubmitTargets Targets(KorvatHandle form);

// Texts appended to `page` use "\n" line ends.
void WriteHead(std::string& page, KorvatHandle form);
void WriteEnd(std::string& page, KorvatHandle form);

} // namespace hessar
