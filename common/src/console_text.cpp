#include "common/console_text.h"

#include <iconv.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "common/ascii.h"
#include "common/cp1251.h"
#include "common/utf8.h"

namespace common {

namespace {

// What each Windows-1251 byte from 0x80 up becomes in a character set.
using HighForms = std::array<std::string, 128>;

// "UTF-8", "utf8" and "UTF8" alike, as glibc reads a locale name's codeset.
bool namesUtf8(std::string_view codeset)
{
    std::string letters;
    for (const char c : codeset)
        if (asciiIsAlnum(c))
            letters += asciiLower(c);
    return letters == "utf8";
}

// Empty where the set has no form of the byte: without //TRANSLIT, whose
// answers would follow the process's locale.
std::string iconvForm(iconv_t converter, unsigned char byte)
{
    char in[1] = {static_cast<char>(byte)};
    char out[16];
    char* inAt = in;
    char* outAt = out;
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != 0 ||
        ::iconv(converter, nullptr, nullptr, &outAt, &outLeft) != 0)
        return {};
    return std::string(out, sizeof out - outLeft);
}

// Null where the line's bytes are to stay as they are: a set without the
// Cyrillic letters, or one iconv does not know. In a set with them, a sign
// the set lacks (« in ISO 8859-5) shows as '?'.
std::shared_ptr<const HighForms> formsIn(std::string_view codeset)
{
    auto forms = std::make_shared<HighForms>();
    if (namesUtf8(codeset)) {
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
            (*forms)[byte - 0x80] = cp1251ToUtf8(std::string(1, static_cast<char>(byte)));
        return forms;
    }
    const iconv_t converter = ::iconv_open(std::string(codeset).c_str(), "CP1251");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    bool cyrillic = true;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        std::string& form = (*forms)[byte - 0x80];
        form = iconvForm(converter, static_cast<unsigned char>(byte));
        cyrillic = cyrillic && (byte < 0xC0 || !form.empty());
        if (form.empty())
            form = "?";
    }
    ::iconv_close(converter);
    return cyrillic ? forms : nullptr;
}

// Kept for the process's life, so that a line written while static objects
// are destroyed still finds them.
std::shared_ptr<const HighForms> formsFor(std::string_view codeset)
{
    struct Known {
        std::mutex guard;
        std::map<std::string, std::shared_ptr<const HighForms>, std::less<>> sets;
    };
    static Known& known = *new Known;
    const std::lock_guard lock(known.guard);
    auto found = known.sets.find(codeset);
    if (found == known.sets.end())
        found = known.sets.emplace(std::string(codeset), formsIn(codeset)).first;
    return found->second;
}

// Where the UTF-8 sequence that cut `run` short begins, everything before
// it being valid UTF-8; npos when the run does not read so.
std::size_t cutSequenceAt(std::string_view run)
{
    std::size_t pos = 0;
    while (pos < run.size()) {
        const Utf8Step step = decodeUtf8At(run.data(), run.size(), pos);
        if (!step.valid)
            break;
        pos += step.length;
    }
    const std::string_view tail = run.substr(pos);
    if (tail.empty() || tail.size() > 3)
        return std::string_view::npos;
    // Completed by continuation bytes, of which the second of a sequence
    // may have to lie above 0x9F (after E0) or below 0x90 (after F4).
    for (const char second : {'\x80', '\xA0'}) {
        std::string whole(tail);
        if (whole.size() == 1)
            whole += second;
        whole.append(3, '\x80');
        const Utf8Step step = decodeUtf8At(whole.data(), whole.size(), 0);
        if (step.valid && step.length > tail.size())
            return pos;
    }
    return std::string_view::npos;
}

std::string runAsRead(std::string_view run, bool endsACutLine, const HighForms& forms)
{
    if (isUtf8(run.data(), run.size()))
        return std::string(run);
    // A Windows-1251 letter at the cut that opens a UTF-8 sequence goes with
    // it: the line has lost its end there anyway.
    if (endsACutLine)
        if (const std::size_t at = cutSequenceAt(run); at != std::string_view::npos)
            return std::string(run.substr(0, at));
    std::string text;
    for (const char c : run)
        text += forms[static_cast<unsigned char>(c) - 0x80];
    return text;
}

} // namespace

std::string consoleTextIn(std::string_view line, std::string_view codeset, bool cut)
{
    const std::shared_ptr<const HighForms> forms = formsFor(codeset);
    if (!forms)
        return std::string(line);
    std::string text;
    text.reserve(line.size() * 2);
    for (std::size_t pos = 0; pos < line.size();) {
        std::size_t end = pos;
        while (end < line.size() && static_cast<unsigned char>(line[end]) >= 0x80)
            ++end;
        if (end == pos) {
            text += line[pos++];
            continue;
        }
        text += runAsRead(line.substr(pos, end - pos), cut && end == line.size(), *forms);
        pos = end;
    }
    return text;
}

std::string consoleText(std::string_view line, bool cut)
{
    return consoleTextIn(line, userLocaleCodeset(), cut);
}

} // namespace common
