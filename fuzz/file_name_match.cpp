// A name looked up in a folder against an entry of it, both any bytes (the
// input's two parts, split at its first NUL, which no name holds). The
// entry answers as written exactly when the two are the same bytes; else in
// the name's own spelling exactly when the two are equal but for case; else
// in the other spelling exactly when the name, not UTF-8, converted from
// Windows-1251 is equal but for case to the entry, valid UTF-8. The key's
// answer is the one rule's, which the wildcard matcher ranks by too. And the
// pack store's listing, which keeps only the entries that may
// begin with a pack's name, keeps every entry that answers one of the
// pack's file names, its name followed by an extension, and every name the
// pack's other files take from the entry that answers its main file's: the
// entry up to its last dot, which stands where the name's last one does,
// and an extension of the pack's own. Two names that answer each other,
// read alike, give the pack store one lock name, so that two creates of
// one pack under them never both make it.
//
// Where the input has a third part, after a second NUL, the name is that
// of a pack's other file, up to its extension, beside two packs whose main
// files are the entry and the third part: of the two, the pack whose main
// file the rule ranks better for the name takes the file, and the other
// never does; where both rank alike, both may.

#include <common/cp1251.h>
#include <common/file_name_case.h>
#include <common/utf8.h>

#include "companion_names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

bool IsUtf8(std::string_view text)
{
    return common::isUtf8(text.data(), text.size());
}

std::string_view StemOf(std::string_view entry)
{
    return entry.substr(0, entry.rfind('.'));
}

bool IsCompanion(std::string_view entry)
{
    const std::size_t dot = entry.rfind('.');
    return dot != std::string_view::npos && zandor::IsCompanionExtension(entry.substr(dot));
}

// Whether the pack of the main file `own` takes a file named `stem` up to
// its extension, beside the main file `other` of another pack.
bool Takes(std::string_view stem, std::string_view own, std::string_view other)
{
    const std::vector<std::string> mains{std::string(own), std::string(other)};
    return !zandor::OtherPacksMain(stem, StemOf(own), own, true, mains, [](const std::string&) { return true; });
}

void RequireTheBetterPackToTakeIt(std::string_view stem, std::string_view first, std::string_view second)
{
    if (first == second || IsCompanion(first) || IsCompanion(second))
        return;
    const common::FileNameKey key(stem);
    const common::NameMatch byFirst = key.match(StemOf(first)), bySecond = key.match(StemOf(second));
    Require(Takes(stem, first, second) == (byFirst <= bySecond));
    Require(Takes(stem, second, first) == (bySecond <= byFirst));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos)
        return 0;
    const std::string_view name = input.substr(0, split), rest = input.substr(split + 1);
    const std::size_t third = rest.find('\0');
    const std::string_view entry = rest.substr(0, third);
    if (third != std::string_view::npos)
        RequireTheBetterPackToTakeIt(name, entry, rest.substr(third + 1));
    const common::NameMatch match = common::FileNameKey(name).match(entry);

    const bool written = name == entry;
    const bool same = !written && common::fileNamesEqualIgnoringCase(name, entry);
    // 0x98 has no character; the conversion writes U+FFFD in its place.
    const bool other = !written && !same && !IsUtf8(name) && IsUtf8(entry) &&
                       name.find('\x98') == std::string_view::npos &&
                       common::fileNamesEqualIgnoringCase(common::cp1251ToUtf8(name), entry);
    Require((match == common::NameMatch::AsWritten) == written);
    Require((match == common::NameMatch::SameSpelling) == same);
    Require((match == common::NameMatch::OtherSpelling) == other);
    Require(common::rankFileName(name, entry,
                                 [](const common::NameUnits& units) { return units.first == units.second; }) == match);
    if (written || (same && IsUtf8(name) == IsUtf8(entry)) || other)
        Require(common::foldedFileName(name) == common::foldedFileName(entry));

    const std::size_t dot = name.rfind('.');
    if (match != common::NameMatch::None && dot != std::string_view::npos) {
        const common::FileNameKey stem(name.substr(0, dot));
        Require(stem.mayBegin(entry));
        Require(std::count(name.begin(), name.end(), '.') == std::count(entry.begin(), entry.end(), '.'));
        Require(stem.mayBegin(std::string(entry.substr(0, entry.rfind('.'))) + ".$jn"));
    }
    return 0;
}
