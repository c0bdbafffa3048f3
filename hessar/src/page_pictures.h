#pragma once
// The pictures a page shows lie beside it: the two field markers from the
// engine home, and the form's own pictures.

#include <korvat/korvat.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace hessar {

struct PictureFile {
    std::string source; // where the picture is read from
    std::string shown;  // its copy's path beside the page, '/' between folders
};

// The page's src of a picture: its copy's path as a relative URL.
std::string PictureUrl(const PictureFile& file);

// Copies the error and warning markers into `folder` ("" or ending with '/').
void CopyMarkers(const std::string& folder);

// The form's pictures of one page in `folder` ("" or ending with '/'), each
// worked out once, so that the src the page names and the copy made once
// the page is written are one file. A picture named relative to the form's
// folder is read from there and keeps its name; one with an absolute name
// (a drive, two backslashes or a leading slash, as the printing library
// reads it too) or one in the temporary folder is read as named; those, and
// one whose name climbs out with "..", are shown by their bare file name. A copy is
// spelled as the file it copies: a component of the name that found its
// entry in the other spelling takes that entry's name. Names that find one
// file share one copy, and two files get two. The copy goes where the path
// rule finds its name in the page's folder: an entry there that differs
// only in letter case or in spelling is taken, and the page names it,
// unless it is the copy of another file of the page. The form itself is not
// changed.
class PagePictures {
public:
    PagePictures(KorvatHandle form, std::string folder);

    const PictureFile& Of(const std::string& name);

    // Copies the markers and every picture of the form, making the folders
    // a copy's name asks for inside the page's folder; a copy that fails is
    // left out.
    void Copy();

private:
    struct Placed {
        PictureFile file; // `source` as the path rule found it
        std::string copy; // the copy's native path
    };

    // A file the form's pictures name, before its copy is given.
    struct Pending {
        PictureFile file;
        std::string found; // what the path rule finds of its copy's name
        std::vector<std::string> names;
    };

    PictureFile Read(const std::string& name) const;
    std::vector<Pending> Unplaced(const std::vector<std::string>& names);
    void Place(const std::vector<std::string>& names);

    KorvatHandle form_;
    std::string folder_;
    std::vector<std::string> names_;       // of the form's pictures, in page order
    std::map<std::string, Placed> placed_; // by the name the form gives
    std::set<std::string> taken_;          // copies given, and entries names find as written
};

} // namespace hessar
