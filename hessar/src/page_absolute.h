#pragma once
// The body of the absolute page: every label, field, mark and picture at its
// form position, in points.

#include <korvat/korvat.h>

#include <string>

namespace hessar {

void WriteAbsoluteBody(std::string& page, KorvatHandle form);

} // namespace hessar
