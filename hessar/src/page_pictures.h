#pragma once
// The pictures a page shows lie beside it: the two field markers from the
// engine home, and the form's own pictures.

#include <korvat/korvat.h>

#include <string>

namespace hessar {

struct PictureFile {
    std::string source; // where the picture is read from
    std::string shown;  // the name the page gives it, beside the page
};

// A picture named relative to the form's folder is read from there and keeps
// its name; one with an absolute name or one in the temporary folder is read
// as named; those, and one whose name climbs out with "..", are shown by
// their bare file name. The form itself is not changed.
PictureFile PictureFileOf(KorvatHandle form, const std::string& name);

// Copies the error and warning markers into `folder` ("" or ending with '/').
void CopyMarkers(const std::string& folder);

// Copies the markers and the form's pictures into `folder` ("" or ending
// with '/'); a copy that fails is left out.
void CopyPagePictures(KorvatHandle form, const std::string& folder);

} // namespace hessar
