/*
 * Fills the recognizers' parameter table from built-in defaults, lays the values of a text file
 * over them and answers lookups by section, line and place. The one table, gParams, is shared
 * state that init_par rewrites in place, so a reader during a load can see a mix of old and new
 * values. A load goes from defaults to [USER], [SYSTEM] and the optional limits, then applies the
 * switches. A failure while reading ends it before the switches, so the dependent values are not
 * adjusted then. Lookups turn places counted from 1 into array indexes.
 */
#include "recognition/recog_params.h"

#include "support/bar_fatal.h"
#include "support/bar_library.h"
#include "support/bar_lines.h"
#include "support/bar_memory.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Places past the last letter of layout.types are left out of the initializers and so are 0;
// SetDefaults copies them too, and a lookup there gives 0.
struct LineDefaults {
    BarParamLine layout;
    float values[kBarLineValues];
};

// The file's lines in order, with the values init_par starts from.
constexpr LineDefaults kUser[kBarUserLines] = {
    {{"f", true}, {0.5f}},
    {{"ffif", false}, {10.0f, 7.0f, 2, 0.1f}},
    {{"ii", false}, {16, 1}},
    {{"ii", false}, {8, 2}},
    {{"ffff", false}, {0.2f, 0.6f, 1.4f, 1.0f}},
    {{"ii", false}, {1, 1}},
    {{"i", true}, {1}},
    {{"i", true}, {1}},
    {{"i", true}, {1}},
    {{"i", true}, {1}},
};

constexpr LineDefaults kSystem[kBarSystemLines] = {
    {{"i", true}, {10}},
    {{"iifff", false}, {7, 7, 0.5f, 0.6f, 3.0f}},
    {{"ffi", false}, {1.5f, 0.2f, 3}},
    {{"ffif", false}, {3.0f, 0.2f, 3, 0.2f}},
    {{"ifi", false}, {4, 0.25f, 2}},
    {{"ifi", false}, {3, 0.2f, 2}},
    {{"fff", false}, {0.2f, 0.2f, 0.55f}},
    {{"f", false}, {0.55f}},
    {{"fff", false}, {6.5f, 0.5f, -0.2f}},
    {{"fi", false}, {0.15f, 3}},
    {{"f", false}, {1.3f}},
    {{"f", false}, {0.25f}},
    {{"iiif", false}, {4, 3, 6, 1.2f}},
    {{"f", true}, {0.25f}},
    {{"if", false}, {7, 0.2f}},
    {{"ffii", false}, {0.75f, 0.4f, 1, 1}},
    {{"iii", false}, {1, 2, 2}},
    {{"ifffiff", false}, {1, 1.2f, 0.05f, 0.15f, 1, 0.95f, 0.8f}},
    {{"i", true}, {10}},
    {{"f", true}, {1.2f}},
    {{"fff", false}, {10.0f, 4.0f, 10.0f}},
    {{"ff", false}, {2.0f, 2.0f}},
    {{"i", true}, {1}},
    {{"i", true}, {1}},
    {{"i", true}, {1}},
    {{"i", true}, {1}},
    {{"i", true}, {0}},
    {{"i", true}, {1}},
    {{"i", true}, {1}},
    {{"i", true}, {0}},
};

constexpr int kLineBuffer = 256;
constexpr int kLineSize = 249;   // at most 248 characters a line
constexpr int kTokenSize = 49;   // at most 47 characters a value
constexpr double kLargestReal = 1e6;
constexpr int kFatalShortLine = 11;

constexpr int kMissingSection = -7;
constexpr int kBadLine = -8;
constexpr int kNoMemory = -3;

constexpr const char* kLimitsSection = "[LIMITS]";
constexpr const char* kTimeLimitName = "PageTimeLimitMs";

BarRecogParams gParams{};

float* Values(BarSection section, int line)
{
    return section == BarSection::User ? gParams.user[line - 1] : gParams.system[line - 1];
}

const LineDefaults& Defaults(BarSection section, int line)
{
    return section == BarSection::User ? kUser[line - 1] : kSystem[line - 1];
}

// Starts from a cleared table, so nothing of an earlier load survives into the next one, the page
// time limit included.
void SetDefaults()
{
    gParams = BarRecogParams{};
    for (int line = 1; line <= kBarUserLines; ++line)
        std::memcpy(Values(BarSection::User, line), kUser[line - 1].values, sizeof kUser[0].values);
    for (int line = 1; line <= kBarSystemLines; ++line)
        std::memcpy(Values(BarSection::System, line), kSystem[line - 1].values, sizeof kSystem[0].values);
    gParams.clusterMultipliers[0] = 2.5f;
    gParams.clusterMultipliers[1] = 2.0f;
    gParams.unreadReal = 0.3f;
    for (int16_t& flag : gParams.unreadFlags)
        flag = 1;
    gParams.userLine2Copy = BarParamInt(bar_param::kBoxMediansSmallest);
    gParams.pageTimeLimitMs = 0;
}

// A leading '+' is taken as the C run time takes it; from_chars would not.
const char* SkipPlus(const char* text) { return text[0] == '+' && text[1] != '-' && text[1] != '+' ? text + 1 : text; }

// Tells "inf" or "nan" from ordinary text once the integer parser has found no digits: from_chars
// for reals accepts those words without an error.
bool IsNonFinite(const char* first, const char* last)
{
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc{} && !std::isfinite(value);
}

// The integer prefix of a token: 0 when there is none; nothing when it does
// not fit `lowest` .. `highest` or the token is a non-finite real.
std::optional<int64_t> ReadInteger(const char* token, int64_t lowest, int64_t highest)
{
    const char* first = SkipPlus(token);
    const char* last = first + std::strlen(first);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // No integer prefix: "abc" and ".5" give 0, while "inf" is refused. A number too long for 64
    // bits is a different error and is refused below.
    if (error == std::errc::invalid_argument)
        return IsNonFinite(first, last) ? std::nullopt : std::optional<int64_t>(0);
    // The bounds are tested on the 64-bit value, before any narrowing, so 40000 for a 16-bit place
    // is refused instead of wrapping to a negative number.
    if (error != std::errc{} || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<float> ReadReal(const char* token)
{
    const char* first = SkipPlus(token);
    const char* last = first + std::strlen(first);
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::invalid_argument)
        return 0.0f;
    // The limit is tested as a double, before the conversion to float. 1000000 passes, 1000001 is
    // refused, and so is 1e400, which from_chars reports as out of range.
    if (error != std::errc{} || !std::isfinite(value) || std::fabs(value) > kLargestReal)
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<float> ReadValue(const char* token, char type)
{
    if (type == 'f')
        return ReadReal(token);
    const std::optional<int64_t> value = ReadInteger(token, INT16_MIN, INT16_MAX);
    if (!value)
        return std::nullopt;
    return static_cast<float>(*value);
}

enum class Token { Read, End, TooLong };

// Moves text past a value only when one was read. An empty token has two causes, told apart by
// what follows the blanks: nothing means the line has ended, anything else means a value too long
// for the token buffer.
Token NextValue(const char*& text, char* token)
{
    const char* behind = BarNextToken(text, token, kTokenSize);
    if (token[0]) {
        text = behind;
        return Token::Read;
    }
    while (*behind == ' ' || *behind == '\t')
        ++behind;
    return *behind ? Token::TooLong : Token::End;
}

// What follows the line's first '='; a line without one holds no values.
const char* ValuesOf(const char* line)
{
    const char* equals = std::strchr(line, '=');
    return equals ? equals + 1 : "";
}

// Takes the first value and ignores the rest of the line. A refused value leaves the target as it
// was.
int ReadPlainLine(const char* rest, char type, float* value)
{
    char token[kTokenSize];
    switch (NextValue(rest, token)) {
    case Token::End:
        *value = 0;
        return 0;
    case Token::TooLong:
        return kBadLine;
    case Token::Read:
        break;
    }
    const std::optional<float> read = ReadValue(token, type);
    if (!read)
        return kBadLine;
    *value = *read;
    return 0;
}

int ReadOptionalLine(const char* rest, const char* types, float* values)
{
    char token[kTokenSize];
    // Looks ahead through a copy, so the loop below still starts at the first value. A first value
    // that is too long is not End here and is refused in the loop.
    const char* probe = rest;
    if (NextValue(probe, token) == Token::End)
        return 0; // nothing after the '=': the defaults stay
    for (int k = 0; types[k]; ++k) {
        const Token got = NextValue(rest, token);
        if (got == Token::TooLong)
            return kBadLine;
        if (got == Token::End)
            BarFatal(kFatalShortLine, "init_par");
        const std::optional<float> read = ReadValue(token, types[k]);
        if (!read)
            return kBadLine;
        // Stored at once, not after the whole line has passed: if the third value of "5 6 x" style
        // input were refused, the first two would already be replaced. Values beyond the last type
        // letter are not looked at.
        values[k] = *read;
    }
    return 0;
}

// Everything init_par holds, released on every way out, a fatal stop too.
struct Reading {
    char* line = nullptr;
    BarFile* file = nullptr;

    ~Reading()
    {
        if (file)
            BarFileClose(file);
        BarReadLine(nullptr, 0, nullptr);
        BarFree(line);
    }
};

int ReadSectionLines(Reading& reading, BarSection section, int lines)
{
    for (int line = 1; line <= lines; ++line) {
        if (BarNextDataLine(reading.line, kLineSize, reading.file) != 0)
            return kBadLine;
        const BarParamLine& layout = Defaults(section, line).layout;
        const char* rest = ValuesOf(reading.line);
        // The layout comes from the line's position, never from the name in front of the '=', so
        // swapping two lines in the file swaps their values.
        const int result = layout.plain ? ReadPlainLine(rest, layout.types[0], Values(section, line))
                                        : ReadOptionalLine(rest, layout.types, Values(section, line));
        if (result != 0)
            return result;
        if (section == bar_param::kBoxMediansSmallest.section && line == bar_param::kBoxMediansSmallest.line)
            gParams.userLine2Copy = BarParamInt(bar_param::kBoxMediansSmallest);
    }
    return 0;
}

std::string Trimmed(const char* first, const char* last)
{
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t'))
        --last;
    return std::string(first, last);
}

// [LIMITS] is optional; when present its first data line must name the
// page time limit and give 0 or a value in range.
int ReadLimits(Reading& reading)
{
    // Any result but 1 counts as no such section, which leaves the limit at the 0 set by
    // SetDefaults and is a success.
    if (BarFindSection(reading.file, kLimitsSection) != 1)
        return 0;
    if (BarNextDataLine(reading.line, kLineSize, reading.file) != 0)
        return kBadLine;
    const char* equals = std::strchr(reading.line, '=');
    // The name must match exactly, letter case included, once the blanks and tabs around it are
    // gone. Unlike the section lines, this one fails without an '=' or without a value.
    if (!equals || Trimmed(reading.line, equals) != kTimeLimitName)
        return kBadLine;
    const char* rest = equals + 1;
    char token[kTokenSize];
    if (NextValue(rest, token) != Token::Read)
        return kBadLine;
    const std::optional<int64_t> limit = ReadInteger(token, 0, kBarLongestLimitMs);
    // 0 passes as no limit, 1 to 9 are refused, 10 to 600000 are taken. ReadInteger has already
    // turned away negative and larger values.
    if (!limit || (*limit != 0 && *limit < kBarShortestLimitMs))
        return kBadLine;
    gParams.pageTimeLimitMs = static_cast<int32_t>(*limit);
    return 0;
}

int ReadFile(Reading& reading)
{
    if (BarFindSection(reading.file, "[USER]") != 1)
        return kMissingSection;
    if (const int result = ReadSectionLines(reading, BarSection::User, kBarUserLines); result != 0)
        return result;
    if (BarFindSection(reading.file, "[SYSTEM]") != 1)
        return kMissingSection;
    if (const int result = ReadSectionLines(reading, BarSection::System, kBarSystemLines); result != 0)
        return result;
    return ReadLimits(reading);
}

void Set(BarParam param, float value) { Values(param.section, param.line)[param.value - 1] = value; }

void Adjust(int flag)
{
    using namespace bar_param;
    if (flag == 0 && BarParamInt(kSidesA) == 0) {
        Set(kSideAUser2, 100);
        Set(kSideASystem1, 0);
        Set(kSideASystem3, 0);
    }
    if (flag == 0 && BarParamInt(kSidesB) == 0) {
        Set(kSideBUser2, 100);
        Set(kSideBSystem1, 0);
        Set(kSideBSystem3, 0);
    }
    if (BarParamInt(kSwitchC) == 0) {
        Set(kSwitchedByCFirst, 0);
        Set(kSwitchedByCSecond, 0);
    }
}

int ReadParameters(const char* path, int flag)
{
    SetDefaults();
    const std::string name = path ? std::string(path) : BarBesideLibrary(kBarParamFile);
    {
        // The inner block ends the life of the file and the line buffer before Adjust runs; the
        // early returns release them through the same destructor.
        Reading reading;
        reading.line = static_cast<char*>(BarMalloc(kLineBuffer));
        if (!reading.line)
            return kNoMemory;
        reading.file = BarFileOpen(name.c_str(), 0);
        if (reading.file)
            if (const int result = ReadFile(reading); result != 0)
                return result;
    }
    Adjust(flag);
    return 1;
}

// The defaults hold from the start, before any file is read.
[[maybe_unused]] const bool gDefaultsSet = (SetDefaults(), true);

} // namespace

const BarRecogParams& BarParams() { return gParams; }

float BarParamReal(BarParam param)
{
    const int lines = param.section == BarSection::User ? kBarUserLines : kBarSystemLines;
    if (param.line < 1 || param.line > lines || param.value < 1 || param.value > kBarLineValues)
        return 0;
    return Values(param.section, param.line)[param.value - 1];
}

// Drops the fraction, so 2.9 gives 2 and -0.2 gives 0. The range test comes first because
// converting an out-of-range float to an integer is undefined; a real place holding 40000 gives 0.
int16_t BarParamInt(BarParam param)
{
    const float real = BarParamReal(param);
    return real >= INT16_MIN && real <= INT16_MAX ? static_cast<int16_t>(real) : 0;
}

const BarParamLine& BarParamLayout(BarSection section, int line)
{
    static constexpr BarParamLine kNone{"", true};
    const int lines = section == BarSection::User ? kBarUserLines : kBarSystemLines;
    // For a line outside the section the result is an empty type string. It is static, so the
    // returned reference stays valid after the call.
    return line < 1 || line > lines ? kNone : Defaults(section, line).layout;
}

int init_par(const char* path, int flag)
{
    return BarRunGuarded([&] { return ReadParameters(path, flag); }, kBadLine);
}
