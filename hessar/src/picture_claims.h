#pragma once
// What the names of a page's pictures read, so that no copy beside the page
// changes what they find: not the files they read, not the entries they
// find them through, and not another file's copy, the page's own file or
// its markers.

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hessar {

class PictureClaims {
public:
    // Of the copies beside a page in `folder` ("" or ending with '/').
    explicit PictureClaims(const std::string& folder) : folder_(folder.empty() ? "./" : folder) {}

    // Notes a picture's name, '/' between its folders, which the path rule
    // read at `source` (whose components answer the name's from the end):
    // the number of the file it finds, one for every name that finds the
    // file, however the paths to it are spelled, or where none stands, the
    // one path.
    std::size_t Read(std::string_view name, const std::string& source);

    // The number of the file at `source`, as Read gives it, for a file
    // the page reads by no name of a picture.
    std::size_t Note(const std::string& source);

    // Whether a file stands where the names of file `file` lead.
    bool Stands(std::size_t file) const { return files_[file].id.has_value(); }

    // Claims `copy`, '/' between its folders in the page's folder, for file
    // `file` and says so, unless it is claimed for another file or another
    // file that the page reads stands there.
    bool Hold(const std::string& copy, std::size_t file);

    // Claims `copy` as Hold does, unless making it would make an entry
    // that another file's name would find next time: one that answers a
    // component of the name found otherwise than as written, or not at all.
    bool Take(const std::string& copy, std::size_t file);

private:
    // A file as the system tells files apart.
    struct Id {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Id&) const = default;
    };
    struct File {
        std::string source;
        std::optional<Id> id;
    };
    // A component of a name of file `file`, and the folder it is looked up in.
    struct Lookup {
        Id folder;
        std::string component;
        std::size_t file;
    };

    // Each path is looked at once: nothing beside the page changes until
    // every copy is claimed.
    std::optional<Id> IdOf(const std::string& path);
    // Take where `lookups`, else Hold.
    bool Claim(const std::string& copy, std::size_t file, bool lookups);
    bool AnswersALookup(const std::string& copy, std::size_t file);

    std::string folder_;
    std::vector<File> files_;
    std::vector<Lookup> lookups_; // only those found otherwise than as written
    std::map<std::string, std::size_t> copies_; // the file each is claimed for
    std::map<std::string, std::optional<Id>> ids_; // by the path looked at
};

} // namespace hessar
