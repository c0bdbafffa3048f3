#pragma once
// Form texts reach the page in several contexts, each with its own escaping,
// so that no value, caption, word, title or target can end the element, the
// attribute, the string or the script around it.

#include <string>
#include <string_view>

namespace hessar {

// Text content and attribute values: & < > " ' become entities.
std::string HtmlText(std::string_view text);

// An attribute value that keeps its line breaks exactly: as HtmlText, and CR
// and LF as character references, so the page's own line ends stay its own
// and a field's name reaches its elements as the scripts use it.
std::string HtmlAttribute(std::string_view text);

// A field ID inside a double-quoted script string that itself stands in a
// quoted attribute: the string's escapes first, then the attribute's.
std::string JsStringInAttr(std::string_view id);

// The script expression naming a field of the Query form, ready for an
// attribute in either quotes: caField("<ID>") (its quotes as entities), the
// run time's lookup by name. The form's own lookup, document.Query["<ID>"],
// takes an all-digit ID for a position.
std::string QueryFieldRef(std::string_view id);

// A font face as a style value: letters, digits, blanks, '-' and '_' stay,
// everything else goes, so the face cannot end the declaration.
std::string FontFace(std::string_view face);

// A link for an href attribute, escaped; empty for a link whose scheme would
// run code (javascript:, vbscript:, data:), as a browser reads the scheme:
// ignoring letter case, blanks and control characters.
std::string SafeLink(std::string_view link);

// Script text for the page's script element: "</script" (any case) becomes
// "<\/script" and "<!--" becomes "<\!--", which leaves the script's meaning
// unchanged and keeps the element from ending or switching parse modes.
std::string ScriptText(std::string_view script);

} // namespace hessar
