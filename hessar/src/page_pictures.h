#pragma once
// The pictures a page shows lie beside it: the two field markers from the
// engine home, and the form's own pictures.

#include <korvat/korvat.h>

#include <string>

namespace hessar {

struct PictureFile {
    std::string source; // where the picture is read from
    std::string shown;  // its copy's path beside the page, '/' between folders
};

// A picture named relative to the form's folder is read from there and keeps
// its name; one with an absolute name or one in the temporary folder is read
// as named; those, and one whose name climbs out with "..", are shown by
// their bare file name. `folder` is the page's ("" or ending with '/'): where
// the path rule finds an entry there that differs from the name only in
// letter case, the copy goes there and keeps that entry's name. The form
// itself is not changed.
PictureFile PictureFileOf(KorvatHandle form, const std::string& name, const std::string& folder);

// The page's src of a picture: its copy's path as a relative URL.
std::string PictureUrl(const PictureFile& file);

// Copies the error and warning markers into `folder` ("" or ending with '/').
void CopyMarkers(const std::string& folder);

// Copies the markers and the form's pictures into `folder` ("" or ending
// with '/'); a copy that fails is left out.
void CopyPagePictures(KorvatHandle form, const std::string& folder);

} // namespace hessar
