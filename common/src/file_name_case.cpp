#include "common/file_name_case.h"

#include <cstddef>

#include "common/cp1251.h"
#include "common/cp1251_case.h"
#include "common/cp1251_table.h"
#include "common/utf8.h"

namespace common {

namespace {

// Stands for byte 0x98, which Windows-1251 leaves without a character: no
// letter of a UTF-8 name is it, U+FFFD included.
constexpr char32_t kNoCharacter = 0x110000;

// Folds through the code page, so that UTF-8 and Windows-1251 names fold the
// very same letters.
char32_t foldCodePoint(char32_t cp)
{
    const int byte = unicodeToCp1251(cp);
    if (byte < 0)
        return cp;
    return cp1251ToUnicode(cp1251Lower(static_cast<unsigned char>(byte)));
}

char32_t foldedLetter(unsigned char byte)
{
    return byte == detail::kUnassignedByte ? kNoCharacter : cp1251ToUnicode(cp1251Lower(byte));
}

enum class Reading { Utf8, Bytes, Cp1251Letters };

// `name` as `reading` gives its units, folded where `fold` says (letters
// read as Windows-1251 always are).
std::u32string unitsOf(std::string_view name, Reading reading, bool fold)
{
    std::u32string units;
    units.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        const auto byte = static_cast<unsigned char>(name[pos]);
        if (reading == Reading::Utf8) {
            const Utf8Step step = decodeUtf8At(name.data(), name.size(), pos);
            units.push_back(fold ? foldCodePoint(step.codePoint) : step.codePoint);
            pos += step.length;
        } else if (reading == Reading::Cp1251Letters) {
            units.push_back(foldedLetter(byte));
            ++pos;
        } else {
            units.push_back(fold ? cp1251Lower(byte) : byte);
            ++pos;
        }
    }
    return units;
}

std::u32string foldedName(std::string_view name, Reading reading)
{
    return unitsOf(name, reading, true);
}

bool isUtf8(std::string_view name)
{
    return common::isUtf8(name.data(), name.size());
}

// `entry`, valid UTF-8, spells the folded `letters` (and no more, if whole).
bool lettersEqual(std::string_view entry, const std::u32string& letters, bool whole)
{
    std::size_t pos = 0;
    for (const char32_t letter : letters) {
        if (pos == entry.size())
            return false;
        const Utf8Step step = decodeUtf8At(entry.data(), entry.size(), pos);
        if (foldCodePoint(step.codePoint) != letter)
            return false;
        pos += step.length;
    }
    return !whole || pos == entry.size();
}

// UTF-8 folded byte by byte as Windows-1251 would pair letters wrongly: С is
// D0 A1, Т is D0 A2, and A1 and A2 are Ў and ў.
Reading sameSpellingReading(std::string_view first, std::string_view second)
{
    return isUtf8(first) && isUtf8(second) ? Reading::Utf8 : Reading::Bytes;
}

// The order in which an entry answers a name, for every matcher: its very
// units, then the same spelling folded, then, only for a name held in
// Windows-1251 and an entry in UTF-8, the other spelling. Each test is
// asked only where the ones before it failed.
template <typename AsWritten, typename SameSpelling, typename OtherSpelling>
NameMatch rankEntry(bool nameUtf8, bool entryUtf8, AsWritten asWritten, SameSpelling sameSpelling,
                    OtherSpelling otherSpelling)
{
    if (asWritten())
        return NameMatch::AsWritten;
    if (sameSpelling())
        return NameMatch::SameSpelling;
    if (!nameUtf8 && entryUtf8 && otherSpelling())
        return NameMatch::OtherSpelling;
    return NameMatch::None;
}

} // namespace

NameMatch rankFileName(std::string_view name, std::string_view entry,
                       const std::function<bool(const NameUnits&)>& equal)
{
    const Reading same = sameSpellingReading(name, entry);
    const auto asWritten = [&] { return equal({unitsOf(name, same, false), unitsOf(entry, same, false)}); };
    const auto sameSpelling = [&] { return equal({foldedName(name, same), foldedName(entry, same)}); };
    const auto otherSpelling = [&] {
        return equal({foldedName(name, Reading::Cp1251Letters), foldedName(entry, Reading::Utf8)});
    };
    return rankEntry(isUtf8(name), isUtf8(entry), asWritten, sameSpelling, otherSpelling);
}

bool fileNamesEqualIgnoringCase(std::string_view a, std::string_view b)
{
    const Reading same = sameSpellingReading(a, b);
    return foldedName(a, same) == foldedName(b, same);
}

std::string foldedFileName(std::string_view name)
{
    const std::string utf8 = isUtf8(name) ? std::string(name) : cp1251ToUtf8(name);
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = decodeUtf8At(utf8.data(), utf8.size(), pos);
        char bytes[4];
        folded.append(bytes, encodeUtf8(foldCodePoint(step.codePoint), bytes));
        pos += step.length;
    }
    return folded;
}

FileNameKey::FileNameKey(std::string_view name)
    : name_(name), cp1251Letters_(foldedName(name, Reading::Cp1251Letters)), utf8_(isUtf8(name))
{
    bytes_.reserve(name.size());
    for (const char c : name)
        bytes_.push_back(static_cast<char>(cp1251Lower(static_cast<unsigned char>(c))));
    if (utf8_)
        utf8Letters_ = foldedName(name, Reading::Utf8);
}

// Entries are compared without a copy: a folder may hold many thousands.
NameMatch FileNameKey::match(std::string_view entry) const
{
    const bool entryUtf8 = isUtf8(entry);
    const auto asWritten = [&] { return entry == name_; };
    const auto sameSpelling = [&] {
        return utf8_ && entryUtf8 ? lettersEqual(entry, utf8Letters_, true) : bytesEqual(entry, true);
    };
    const auto otherSpelling = [&] { return lettersEqual(entry, cp1251Letters_, true); };
    return rankEntry(utf8_, entryUtf8, asWritten, sameSpelling, otherSpelling);
}

bool FileNameKey::mayBegin(std::string_view entry) const
{
    if (bytesEqual(entry, false))
        return true;
    if (!isUtf8(entry))
        return false;
    return (utf8_ && lettersEqual(entry, utf8Letters_, false)) || lettersEqual(entry, cp1251Letters_, false);
}

bool FileNameKey::bytesEqual(std::string_view entry, bool whole) const
{
    if (entry.size() < bytes_.size() || (whole && entry.size() > bytes_.size()))
        return false;
    for (std::size_t at = 0; at < bytes_.size(); ++at) {
        if (static_cast<char>(cp1251Lower(static_cast<unsigned char>(entry[at]))) != bytes_[at])
            return false;
    }
    return true;
}

void BestEntry::offer(NameMatch match, std::string_view entry)
{
    if (match == NameMatch::None || match > match_ || (match == match_ && entry >= *entry_))
        return;
    match_ = match;
    entry_.emplace(entry);
}

} // namespace common
