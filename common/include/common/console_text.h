#pragma once
// Console lines as people read them. A line mixes the engine's Windows-1251
// text with paths given as the file system spells them, with nothing to
// mark which is which. Each run of bytes above 127 between ASCII bytes is
// read by the file-name rule (common/file_name_case.h): a run that is valid
// UTF-8 is a name and stays as it is, any other is Windows-1251 text and is
// put into the character set of the user's locale. A locale whose set has no
// Cyrillic letters (C, POSIX, Latin-1) gets the line's bytes unchanged, as
// does a set glibc's iconv does not know. Only a line's copy on standard
// error is converted: a console handler and a console file the caller names
// keep the engine's bytes, which callers may parse.

#include <string>
#include <string_view>

#include "common_export.h"

namespace common {

// The character set of the locale the environment names for LC_CTYPE, read
// as setlocale(LC_CTYPE, "") reads it (LC_ALL, else LC_CTYPE, else LANG,
// an empty one counting as unset), whether or not the process has called
// setlocale: the codeset the locale's name gives ("UTF-8" of
// "ru_RU.UTF-8"), else that of the locale's data; "ANSI_X3.4-1968" for C
// and POSIX and for a name the system has no locale of.
COMMON_EXPORT std::string userLocaleCodeset();

// `line` as a person reads it under a locale whose codeset is `codeset`.
// `cut` says the line was cut short at its end, perhaps inside a name's
// UTF-8 sequence: a final run that is valid UTF-8 but for a sequence cut
// short is kept without that sequence's bytes.
COMMON_EXPORT std::string consoleTextIn(std::string_view line, std::string_view codeset, bool cut = false);

// `line` as a person reads it under the user's locale; what the engine
// writes to standard error passes here.
COMMON_EXPORT std::string consoleText(std::string_view line, bool cut = false);

} // namespace common
