#pragma once
// The body of the absolute page: every label, field, mark and picture at its
// form position, in points.

#include "page_pictures.h"

#include <korvat/korvat.h>

#include <string>

namespace hessar {

// `pictures`: the page's, which name the copies beside it.
void WriteAbsoluteBody(std::string& page, KorvatHandle form, PagePictures& pictures);

} // namespace hessar
