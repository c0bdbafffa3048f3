#pragma once
// The body of the absolute page: every label, field, mark and picture at its
// form position, in points.

#include <korvat/korvat.h>

#include <string>

namespace hessar {

// `folder` is the page's ("" or ending with '/'), beside which its pictures
// are copied.
void WriteAbsoluteBody(std::string& page, KorvatHandle form, const std::string& folder);

} // namespace hessar
