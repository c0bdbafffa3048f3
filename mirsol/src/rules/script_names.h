#pragma once
// Names that the rules put into scripts unquoted: the functions they call.
// Letters are the ASCII letters and the Windows-1251 letters А to я, Ё and ё.

#include <string>
#include <string_view>

// An author's function name: a letter or "_", then letters, digits or "_".
bool IsUserFunctionName(std::string_view name);

// A name a rule script may call: a user function name that may also hold the
// "$" escapes of FormIdPart.
bool IsCallName(std::string_view name);

// A form ID as the first part of a function name: every byte that may not
// stand in an identifier, and a leading digit, becomes "$" and two hex
// digits. Ordinary IDs stay as they are; distinct IDs stay distinct.
std::string FormIdPart(std::string_view formId);
