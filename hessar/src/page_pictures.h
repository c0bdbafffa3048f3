#pragma once
// The pictures a page shows lie beside it: the two field markers from the
// engine home, and the form's own pictures.

#include "page_file.h"
#include "picture_claims.h"

#include <korvat/korvat.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace hessar {

struct PictureFile {
    std::string source; // where the picture is read from
    std::string shown;  // its copy's path beside the page, '/' between folders
};

// The page's src of a picture: its copy's path as a relative URL.
std::string PictureUrl(const PictureFile& file);

// Copies the error and warning markers beside `page`, which shows no
// pictures of the form, under the names the page gives them: where the
// path rule finds them, as every copy goes, unless that is the page itself;
// then under those very names.
void CopyMarkers(const PageTarget& page);

// The form's pictures of one page, written to `page`, each worked out once,
// so that the src the page names and the copy made once the page is written
// are one file. A picture named relative to the form's folder is read from
// there and keeps its name; one with an absolute name (a drive, two
// backslashes or a leading slash, as the printing library reads it too) or
// one in the temporary folder is read as named; those, and one whose name
// climbs out with "..", are shown by their bare file name. A copy is
// spelled as the file it copies: a component of the name that found its
// entry in the other spelling takes that entry's name. Names that find one
// file (the system's file, however the path to it is spelled) share one
// copy, and two files get two. The copy goes where the path rule finds its
// name in the page's folder: an entry there that differs only in letter
// case or in spelling is taken, and the page names it. Where that is
// another file's copy, or would change what another name of the page finds
// (a file it reads stands there, or a new entry would answer a component
// of it that finds its entry otherwise than as written, or none), the copy
// takes the name's own spelling, and failing that its file name with "~2",
// "~3" and so on before the extension, below its folders or, where they
// are claimed so, in the page's folder. The page's own file and its
// markers' copies are claimed before any picture: no other file's copy
// takes their names, nor any name the page reads its markers by, and no
// marker goes where a file that a picture reads stands. The form itself is
// not changed.
class PagePictures {
public:
    PagePictures(KorvatHandle form, const PageTarget& page);

    const PictureFile& Of(const std::string& name);

    // Copies the markers and every picture of the form, making the folders
    // a copy's name asks for inside the page's folder; a copy that fails is
    // left out.
    void Copy();

private:
    struct Placed {
        PictureFile file;   // `source` as the path rule found it
        std::size_t number; // of its file, as the claims number them
    };

    // A file the form's pictures name, before its copy is given.
    struct Pending {
        PictureFile file;
        std::size_t number; // of its file, as the claims number them
        std::string found;  // the entries the path rule finds its copy's name at in the page's folder
        std::vector<std::string> names;
    };

    PictureFile Read(const std::string& name) const;
    std::vector<Pending> Unplaced(const std::vector<std::string>& names);
    std::string Take(const Pending& file, const std::vector<std::string>& copies);
    std::vector<std::string> Copies(const std::vector<Pending>& files);
    void Place(const std::vector<Pending>& files);

    KorvatHandle form_;
    std::string folder_;
    std::vector<std::string> names_;       // of the form's pictures, in page order
    std::map<std::string, Placed> placed_; // by the name the form gives
    PictureClaims claims_;
    std::vector<PictureFile> markers_; // `shown` "" where none is copied
};

} // namespace hessar
