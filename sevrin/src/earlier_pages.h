#pragma once
// Page files an earlier print left in the output folder where they would
// pass for this print's pages: under the name of a page this print did not
// write, and beyond the last page of a document when it ends. They go,
// except what the user protected and a folder under the name, which stay.

#include <cstdint>
#include <string>

namespace sevrin {

// What stands under the page file `path` (as the console names it; `host`
// as the system finds it): a link goes, never what it names.
void TakeAwayEarlierPage(const std::string& path, const std::string& host);

// A link at the name of a page about to be written (`host` as the system
// finds it) goes, whatever it names, so that the page takes its place where
// the link names a folder too; what it names stays as it was.
void TakeAwayLinkAt(const std::string& host);

// Every page file in `folder` (as the console names it, "" or ending with a
// separator; `hostFolder` as the system finds it) numbered `first` or more.
void TakeAwayPagesFrom(const std::string& folder, const std::string& hostFolder, int32_t first);

} // namespace sevrin
