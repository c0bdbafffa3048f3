#pragma once
// How every page style reaches its file: whole, with CR LF line ends, or not
// at all.

#include <common/replace_file.h>

#include <string>

namespace hessar {

// Where a page goes, checked before the page is made.
struct PageTarget {
    bool ok = false;
    std::string path;   // the normalised path
    std::string folder; // "" or ending with '/'
    common::ReplaceOptions options;
};

// A null or empty path, one the path rules refuse, and an existing page
// that is read-only give a target that is not ok; a link there is judged
// as a link, whatever it names.
PageTarget TargetOf(const char* path);

// The buffer a page is made in, empty. Its memory stays from one page to
// the next: a page of a few hundred kilobytes made in fresh memory costs
// more in page faults than in making it. One caller at a time.
std::string& PageBuffer();

// Writes `page` ("\n" line ends) with CR LF line ends through a temporary
// file and a rename; false leaves what stood under the name.
bool WritePage(const PageTarget& target, const std::string& page);

} // namespace hessar
