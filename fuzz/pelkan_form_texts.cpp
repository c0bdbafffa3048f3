// libFuzzer entry: whatever bytes come in are a form's text on its way into
// a PDF document: a link text, a word-list field's list name, a word and a
// field name of the open script, or a field's value. A link stays within
// the longest address written, a list name never leads out of the lists'
// folder, a script block keeps its one fixed line break, whatever the words
// hold, and a value as a field shows it holds no CR, in a one-line field no
// break at all, and is never longer than the value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <common/target_url.h>
#include <korvat/field_values.h>

#include "convert/js_combo_lists.h"
#include "convert/pdf_link_annot.h"
#include "convert/pdf_word_list.h"
#include "objects/pdf_strings.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const pelkan::LinkTarget link = pelkan::ClassifyLink(text);
    Require(link.uri.size() <= common::kTargetUrlMax);
    Require(link.uri.empty() || link.file.empty());

    tagKorvatText field{};
    std::memcpy(field.vocabulary, text.data(), std::min(text.size(), sizeof field.vocabulary));
    const std::string name = pelkan::WordListName(field);
    Require(name.size() < sizeof field.vocabulary);
    Require(name.find_first_of("/\\:*?") == std::string::npos && name.find("..") == std::string::npos);

    const pelkan::ComboListField combo{text, true, {text, text}, text};
    const std::string block = pelkan::ComboListBlock(text, combo);
    Require(std::count(block.begin(), block.end(), '\n') == 1 && std::count(block.begin(), block.end(), '\r') == 0);

    for (const bool multiLine : {false, true}) {
        const std::string shown = korvat::ShownValue(text, multiLine);
        Require(shown.size() <= text.size() && shown.find('\r') == std::string::npos);
        Require(multiLine || shown.find('\n') == std::string::npos);
    }
    Require(TextStringAsRead(text).find('\x1B') == std::string::npos);
    return 0;
}
